/*
 * Binds the shared prefix-reading template to match_jamo.
 */
#include "reader/nathsori_reader.hpp"

#include "reader/jamo_matcher.hpp"

namespace zwvx {

const char* read_nathsori(const char* text, const Settings& settings, int& consumed) {
  // May run twice at the same position: the connector table first with archaic letters on, then
  // lone jamo.
  const auto match = [](const char* at, JamoTableId table, int& matched, bool case_split) {
    return match_jamo(at, table, matched, case_split);
  };
  return read_nathsori_by(match, text, settings, consumed);
}

}  // namespace zwvx
