// match_jamo: the first record of a jamo table with a spelling that prefixes the text.
#pragma once

#include <array>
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
  std::uint8_t row = 0;  // of the record in its table, from 0
};

// The four modern tables of the syllable reader (initial, vowel, final, double final) are
// looked up by the first three letters of the text, which decide the first hit since none
// of their spellings is longer. A letter's number is 1 to 26, 0 for any other byte and for
// everything after one. A key holds the numbers of the first two letters in base 27 above
// five bits, and the third's below them. An entry is 0 for no match, else the winning row
// + 1 in its low five bits and the number of letters matched above them.
//
// The tables are small, so that they stay in the cache. No initial and no single final is
// spelled with three letters: their tables have an entry per pair of first letters. The
// vowels and the double finals have one too, and for the few pairs that a third letter
// extends (always a single one), that letter and the entry it makes.
inline constexpr int kPrefixPairs = 27 * 27;
using PairTable = std::array<std::uint8_t, kPrefixPairs>;
struct ExtendedPair {
  std::uint8_t entry;
  std::uint8_t third;  // the letter number that extends the pair, 31 (none) when none does
  std::uint8_t extended;
  std::uint8_t unused;
};
using ThirdLetterTable = std::array<ExtendedPair, kPrefixPairs>;
extern const PairTable kInitialPrefixes;
extern const ThirdLetterTable kVowelPrefixes;
extern const PairTable kFinalPrefixes;
extern const ThirdLetterTable kDoubleFinalPrefixes;
// The vowels' entries by the whole key, a byte each: prefix_entry(kVowelPrefixes, key) in
// one lookup with no comparison, for the forward reading of words, which looks them up at
// every syllable. A key's third number (below five bits) is at most 26.
using KeyTable = std::array<std::uint8_t, kPrefixPairs * 32>;
extern const KeyTable kVowelsByKey;
extern const std::array<std::uint8_t, 256> kLetterNumber;        // of the byte as it stands
extern const std::array<std::uint8_t, 256> kFoldedLetterNumber;  // of the byte in lower case

// The key of three letter numbers. A key may be taken from any three bytes, even past a
// non-letter: without a first letter it has no entry, and after a second number 0 the
// third does not change it (checked at compile time).
constexpr std::uint16_t prefix_key(int first, int second, int third) {
  return static_cast<std::uint16_t>((first * 27 + second) << 5 | third);
}

constexpr std::uint8_t prefix_entry(const PairTable& table, std::uint16_t key) {
  return table[key >> 5];
}
constexpr std::uint8_t prefix_entry(const ThirdLetterTable& table, std::uint16_t key) {
  const ExtendedPair pair = table[key >> 5];
  return (key & 31) == pair.third ? pair.extended : pair.entry;
}
template <typename Table>
std::uint8_t prefix_entry(const Table& table, const char* text, bool case_split) {
  const int first = kFoldedLetterNumber[static_cast<unsigned char>(text[0])];
  if (first == 0) return 0;
  const std::array<std::uint8_t, 256>& rest = case_split ? kLetterNumber : kFoldedLetterNumber;
  const int second = rest[static_cast<unsigned char>(text[1])];
  const int third = second == 0 ? 0 : rest[static_cast<unsigned char>(text[2])];
  return prefix_entry(table, prefix_key(first, second, third));
}
inline int prefix_row(std::uint8_t entry) {
  return (entry & 31) - 1;
}
inline int prefix_matched(std::uint8_t entry) {
  return entry >> 5;
}

// match_jamo with the lengths of both sides.
JamoMatch find_jamo(const char* text, JamoTableId table, bool case_split);

// Walks `table` in its order; for each record tries `canonical`, then the alternates. The
// first spelling that prefixes `text` (match_prefix with `case_split` as its first_only
// flag) decides: `matched` receives the number of text characters it took and the record's
// canonical spelling is returned, a pointer into the table. Null and 0 when none matches.
const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split);

}  // namespace zwvx
