// match_jamo: the first record of a jamo table with a spelling that prefixes the text.
#pragma once

#include <array>
#include <cstdint>

#include "hangul/jamo_tables.hpp"

namespace zwvx {

// The result of a match: the record's canonical spelling (a pointer into the table, null
// when nothing matched), and the number of text characters matched.
struct JamoMatch {
  const char* canonical = nullptr;
  std::uint8_t matched = 0;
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

// The number of a letter from 1 to 26 (0 for any other byte), as it stands and folded to
// lower case: branch-free, so that the letters of a line are numbered many at once.
constexpr std::uint8_t letter_number(unsigned char c) {
  const auto offset = static_cast<std::uint8_t>(c - 'a');
  const auto is_letter = static_cast<std::uint8_t>(-static_cast<int>(offset < 26));  // a mask
  return static_cast<std::uint8_t>((offset + 1) & is_letter);
}
constexpr std::uint8_t folded_letter_number(unsigned char c) {
  return letter_number(static_cast<unsigned char>(c | 0x20));  // only letters fold to letters
}

// The key of three letter numbers, in 16 bits. A key may be taken from any three bytes,
// even past a non-letter: without a first letter it has no entry, and after a second
// number 0 the third does not change it (checked at compile time).
constexpr std::uint16_t prefix_key(std::uint16_t first, std::uint16_t second, std::uint16_t third) {
  return static_cast<std::uint16_t>((first * 27 + second) * 32 + third);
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
  const auto number = [case_split](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return case_split ? letter_number(byte) : folded_letter_number(byte);
  };
  const std::uint8_t first = folded_letter_number(static_cast<unsigned char>(text[0]));
  if (first == 0) return 0;
  const std::uint8_t second = number(text[1]);
  const std::uint8_t third = second == 0 ? 0 : number(text[2]);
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

// The prefix entry (as above) of the text in one of the three archaic tables of the
// syllable reader: their spellings hold "@" too, and are looked up by symbols, not letters.
std::uint8_t archaic_entry(JamoTableId table, const char* text, bool case_split);

// Whether a spelling of the table may begin with the byte (folded to lower case, as the
// first byte of a match always is): where none may, find_jamo finds nothing, and need not
// be asked.
bool may_begin(JamoTableId table, unsigned char c);

// Walks `table` in its order; for each record tries `canonical`, then the alternates. The
// first spelling that prefixes `text` (match_prefix with `case_split` as its first_only
// flag) decides: `matched` receives the number of text characters it took and the record's
// canonical spelling is returned, a pointer into the table. Null and 0 when none matches.
const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split);

}  // namespace zwvx
