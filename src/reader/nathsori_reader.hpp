// read_nathsori: a lone jamo written after the nath prefix character.
#pragma once

#include "hangul/jamo_tables.hpp"
#include "options/settings.hpp"

namespace zwvx {

// When the byte at `text` is the nath prefix and a jamo spelling follows it, returns the
// canonical spelling of the lone-jamo (or, with archaic letters, connector) record, a
// pointer into the constant table; `consumed` counts the prefix too. Null otherwise.
// Nothing is required of what follows the jamo.
const char* read_nathsori(const char* text, const Settings& settings, int& consumed);

// The same over any matcher with the form of match_jamo: the program's, or the plain table
// walk that the tests compare it with.
template <typename Match>
const char* read_nathsori_by(Match&& match, const char* text, const Settings& settings,
                             int& consumed) {
  consumed = 0;
  if (static_cast<unsigned char>(*text) != static_cast<unsigned char>(settings.nath_prefix)) {
    return nullptr;
  }
  const bool case_split = settings.case_split != 0;
  const char* spelling = nullptr;
  if (settings.archaic_letters) {
    spelling = match(text + 1, JamoTableId::kConnector, consumed, case_split);
  }
  if (spelling == nullptr) {
    spelling = match(text + 1, JamoTableId::kLoneJamo, consumed, case_split);
  }
  if (spelling == nullptr) return nullptr;
  ++consumed;  // the prefix character
  return spelling;
}

}  // namespace zwvx
