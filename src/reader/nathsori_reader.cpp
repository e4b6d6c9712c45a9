#include "reader/nathsori_reader.hpp"

#include "reader/jamo_matcher.hpp"

namespace zwvx {

const char* read_nathsori(const char* text, const Settings& settings, int& consumed,
                          int& vowel_found) {
  consumed = 0;
  vowel_found = 0;
  if (static_cast<unsigned char>(*text) != static_cast<unsigned char>(settings.nath_prefix)) {
    return nullptr;
  }
  const bool case_split = settings.case_split != 0;
  const char* spelling = nullptr;
  if (settings.archaic_letters) {
    spelling = match_jamo(text + 1, JamoTableId::kConnector, consumed, case_split);
  }
  if (spelling == nullptr) {
    spelling = match_jamo(text + 1, JamoTableId::kLoneJamo, consumed, case_split);
  }
  if (spelling == nullptr) return nullptr;
  ++consumed;  // the prefix character
  return spelling;
}

}  // namespace zwvx
