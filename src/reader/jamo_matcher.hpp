// match_jamo: the first record of a jamo table with a spelling that prefixes the text.
#pragma once

#include <cstdint>

namespace zwvx {

enum class JamoTableId : std::uint8_t {
  kInitial,
  kArchaicInitial,
  kVowel,
  kArchaicVowel,
  kFinal,
  kDoubleFinal,
  kArchaicFinal,
  kLoneJamo,
  kConnector,
};

// Walks `table` in its order; for each record tries `canonical`, then the alternates. The
// first spelling that prefixes `text` (match_prefix with `case_split` as its first_only
// flag) decides: `matched` receives the number of text characters it took and the record's
// canonical spelling is returned, a pointer into the table. Null and 0 when none matches.
const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split);

}  // namespace zwvx
