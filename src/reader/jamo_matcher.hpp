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

// The result of a match: the record's canonical spelling (a pointer into the table, null
// when nothing matched), its length, and the number of text characters matched.
struct JamoMatch {
  const char* canonical = nullptr;
  std::uint8_t canonical_length = 0;
  std::uint8_t matched = 0;
};

// match_jamo with the lengths of both sides.
JamoMatch find_jamo(const char* text, JamoTableId table, bool case_split);

// Walks `table` in its order; for each record tries `canonical`, then the alternates. The
// first spelling that prefixes `text` (match_prefix with `case_split` as its first_only
// flag) decides: `matched` receives the number of text characters it took and the record's
// canonical spelling is returned, a pointer into the table. Null and 0 when none matches.
const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split);

}  // namespace zwvx
