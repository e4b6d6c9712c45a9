// The 2350 Hangul syllables of KS X 1001 in both notations, and the lookup by ZW spelling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zwvx {

inline constexpr int kSyllableCount = 2350;

// The syllable index (0 to 2349, KS X 1001 code order) whose ZW spelling equals `spelling`
// byte for byte, or -1. Constant time: the spelling is split into its initial, vowel and
// final letters, which a ZW spelling allows in one way only.
std::int16_t find_syllable(const char* spelling);

// The ZW and VX spellings of a syllable index from 0 to 2349.
const char* zw_spelling(std::int16_t index);
const char* vx_spelling(std::int16_t index);

// The Unicode code point of a syllable index, from the committed KS X 1001 list.
std::uint32_t syllable_code_point(std::int16_t index);

// The jamo of a syllable, numbered as in Unicode's decomposition: initial 0 to 18 (11 is the
// silent ㅇ), vowel 0 to 20, final 0 to 27 (0: none).
struct JamoParts {
  int initial;
  int vowel;
  int final;
};
JamoParts jamo_parts(std::int16_t index);

// The syllable index of a combination of jamo by those numbers, or -1.
std::int16_t syllable_index(int initial, int vowel, int final);

// The VX spelling of a syllable by its jamo, in two pieces small enough to stay in the cache:
// the initial with the vowel, and the final. The letters of a piece are followed by NULs, so
// that a piece is copied whole and then cut at its length.
struct VxPiece {
  std::array<char, 7> letters;
  std::uint8_t length;
};
static_assert(sizeof(VxPiece) == 8 && offsetof(VxPiece, letters) == 0);
// The initial and the vowel are numbered together, as initial * 21 + vowel.
inline constexpr int kInitialVowelCount = 19 * 21;
const VxPiece& vx_initial_vowel(int initial_vowel);
const VxPiece& vx_final_piece(int final);
// Whether the 2350 hold the syllable of these jamo.
bool holds_syllable(int initial_vowel, int final);

// The jamo number of a row (from 0) of the initial, vowel, final or double final table, so
// that what the syllable reader reads is known by number too.
int initial_of_row(int row);
int vowel_of_row(int row);
int final_of_row(bool double_final, int row);

// The ZW and VX spellings of single jamo by those numbers ("" for the silent initial and for
// no final).
const char* zw_initial(int initial);
const char* zw_vowel(int vowel);
const char* zw_final(int final);
const char* vx_initial(int initial);
const char* vx_vowel(int vowel);
const char* vx_final(int final);

}  // namespace zwvx
