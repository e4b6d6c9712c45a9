// The jamo of a Hangul syllable by number, and their spellings in ZW and VX.
//
// The numbers are those of Unicode's decomposition: initial 0 to 18 (11 is the silent ㅇ),
// vowel 0 to 20, final 0 to 27 (0: none). A syllable's combination number is the offset of
// its code point from 가; the initial and the vowel are also numbered together, which is
// how the VX spellings are kept (the first of their two pieces) and how the 2350 syllables
// of KS X 1001 are known by their finals (syllables.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hangul/jamo_tables.hpp"

namespace zwvx {

inline constexpr int kInitialCount = 19;
inline constexpr int kVowelCount = 21;
inline constexpr int kFinalCount = 28;  // "no final" included, as 0
inline constexpr int kInitialVowelCount = kInitialCount * kVowelCount;
inline constexpr int kCombinationCount = kInitialVowelCount * kFinalCount;
inline constexpr int kSilentInitial = 11;  // ㅇ, which no letter spells

struct JamoParts {
  int initial;
  int vowel;
  int final;
};

// The initial and the vowel numbered together.
constexpr int initial_vowel_index(int initial, int vowel) {
  return initial * kVowelCount + vowel;
}
// A syllable's combination number, from its initial and vowel together and its final.
constexpr int combination_index(int initial_vowel, int final) {
  return initial_vowel * kFinalCount + final;
}
constexpr JamoParts parts_of_combination(int combination) {
  return {combination / (kVowelCount * kFinalCount), combination / kFinalCount % kVowelCount,
          combination % kFinalCount};
}

// Each jamo by number: the record of the jamo table that spells it in ZW (its row from 1, as
// in jamo_tables.hpp; 0 for the silent initial and for no final), and its VX spelling. The
// ZW spellings are taken from the jamo tables, so that nothing built from them can drift
// from what the reader hands on.
struct JamoSpelling {
  JamoTableId table;
  int row;
  const char* vx;

  constexpr const char* zw() const { return row == 0 ? "" : records_of(table)[row - 1].canonical; }
};

// clang-format off
inline constexpr JamoSpelling kInitials[kInitialCount] = {
  {JamoTableId::kInitial, 10, "g"},   // ㄱ
  {JamoTableId::kInitial,  5, "kk"},  // ㄲ
  {JamoTableId::kInitial, 11, "n"},   // ㄴ
  {JamoTableId::kInitial, 12, "d"},   // ㄷ
  {JamoTableId::kInitial,  6, "tt"},  // ㄸ
  {JamoTableId::kInitial, 13, "r"},   // ㄹ
  {JamoTableId::kInitial, 14, "m"},   // ㅁ
  {JamoTableId::kInitial, 15, "b"},   // ㅂ
  {JamoTableId::kInitial,  7, "pp"},  // ㅃ
  {JamoTableId::kInitial, 16, "s"},   // ㅅ
  {JamoTableId::kInitial,  8, "ss"},  // ㅆ
  {JamoTableId::kInitial,  0, ""},    // ㅇ, silent
  {JamoTableId::kInitial, 17, "j"},   // ㅈ
  {JamoTableId::kInitial,  9, "jj"},  // ㅉ
  {JamoTableId::kInitial,  1, "ch"},  // ㅊ
  {JamoTableId::kInitial,  2, "k'"},  // ㅋ
  {JamoTableId::kInitial,  3, "t'"},  // ㅌ
  {JamoTableId::kInitial,  4, "p'"},  // ㅍ
  {JamoTableId::kInitial, 18, "h"},   // ㅎ
};

inline constexpr JamoSpelling kVowels[kVowelCount] = {
  {JamoTableId::kVowel, 17, "a"},    // ㅏ
  {JamoTableId::kVowel,  1, "ae"},   // ㅐ
  {JamoTableId::kVowel, 13, "ya"},   // ㅑ
  {JamoTableId::kVowel, 11, "yae"},  // ㅒ
  {JamoTableId::kVowel,  3, "eo"},   // ㅓ
  {JamoTableId::kVowel, 21, "e"},    // ㅔ
  {JamoTableId::kVowel, 12, "yeo"},  // ㅕ
  {JamoTableId::kVowel, 14, "ye"},   // ㅖ
  {JamoTableId::kVowel, 18, "o"},    // ㅗ
  {JamoTableId::kVowel,  6, "wa"},   // ㅘ
  {JamoTableId::kVowel,  5, "wae"},  // ㅙ
  {JamoTableId::kVowel,  7, "oe"},   // ㅚ
  {JamoTableId::kVowel, 15, "yo"},   // ㅛ
  {JamoTableId::kVowel, 19, "u"},    // ㅜ
  {JamoTableId::kVowel,  8, "weo"},  // ㅝ, one letter longer in VX
  {JamoTableId::kVowel,  9, "we"},   // ㅞ
  {JamoTableId::kVowel, 10, "wi"},   // ㅟ
  {JamoTableId::kVowel, 16, "yu"},   // ㅠ
  {JamoTableId::kVowel,  4, "eu"},   // ㅡ
  {JamoTableId::kVowel,  2, "eui"},  // ㅢ
  {JamoTableId::kVowel, 20, "i"},    // ㅣ
};

// VX writes "r" where ZW writes "l" in the clusters that begin with ㄹ.
inline constexpr JamoSpelling kFinals[kFinalCount] = {
  {JamoTableId::kFinal,        0, ""},     // none
  {JamoTableId::kFinal,        5, "k"},    // ㄱ
  {JamoTableId::kDoubleFinal, 13, "kk"},   // ㄲ
  {JamoTableId::kDoubleFinal,  3, "ks"},   // ㄳ
  {JamoTableId::kFinal,        6, "n"},    // ㄴ
  {JamoTableId::kDoubleFinal,  4, "nj"},   // ㄵ
  {JamoTableId::kDoubleFinal,  5, "nh"},   // ㄶ
  {JamoTableId::kFinal,        7, "t"},    // ㄷ
  {JamoTableId::kFinal,        8, "l"},    // ㄹ
  {JamoTableId::kDoubleFinal,  6, "rk"},   // ㄺ
  {JamoTableId::kDoubleFinal,  7, "rm"},   // ㄻ
  {JamoTableId::kDoubleFinal,  8, "rp"},   // ㄼ
  {JamoTableId::kDoubleFinal,  9, "rs"},   // ㄽ
  {JamoTableId::kDoubleFinal,  1, "rt'"},  // ㄾ
  {JamoTableId::kDoubleFinal,  2, "rp'"},  // ㄿ
  {JamoTableId::kDoubleFinal, 10, "rh"},   // ㅀ
  {JamoTableId::kFinal,        9, "m"},    // ㅁ
  {JamoTableId::kFinal,       10, "p"},    // ㅂ
  {JamoTableId::kDoubleFinal, 11, "ps"},   // ㅄ
  {JamoTableId::kFinal,       11, "s"},    // ㅅ
  {JamoTableId::kDoubleFinal, 14, "ss"},   // ㅆ
  {JamoTableId::kDoubleFinal, 12, "ng"},   // ㅇ
  {JamoTableId::kFinal,       12, "j"},    // ㅈ
  {JamoTableId::kFinal,        1, "ch"},   // ㅊ
  {JamoTableId::kFinal,        2, "k'"},   // ㅋ
  {JamoTableId::kFinal,        3, "t'"},   // ㅌ
  {JamoTableId::kFinal,        4, "p'"},   // ㅍ
  {JamoTableId::kFinal,       13, "h"},    // ㅎ
};
// clang-format on

namespace detail {

// The inverse of the lists above: for each row (from 0) of a jamo table, its jamo number,
// -1 for a row that spells none.
template <std::size_t M, std::size_t N>
constexpr std::array<std::int8_t, M> numbers_of_rows(const JamoSpelling (&jamo)[N],
                                                     JamoTableId table) {
  std::array<std::int8_t, M> numbers{};
  for (auto& number : numbers) number = -1;
  for (std::size_t j = 0; j < N; ++j) {
    if (jamo[j].row == 0 || jamo[j].table != table) continue;
    if (numbers[jamo[j].row - 1] != -1) throw "two jamo are spelled by one row";
    numbers[jamo[j].row - 1] = static_cast<std::int8_t>(j);
  }
  return numbers;
}

inline constexpr auto kInitialOfRow =
    numbers_of_rows<record_count(kInitialTable)>(kInitials, JamoTableId::kInitial);
inline constexpr auto kVowelOfRow =
    numbers_of_rows<record_count(kVowelTable)>(kVowels, JamoTableId::kVowel);
inline constexpr auto kFinalOfRow =
    numbers_of_rows<record_count(kFinalTable)>(kFinals, JamoTableId::kFinal);
inline constexpr auto kDoubleFinalOfRow =
    numbers_of_rows<record_count(kDoubleFinalTable)>(kFinals, JamoTableId::kDoubleFinal);

}  // namespace detail

// The ZW and VX spellings of single jamo by number ("" for the silent initial and for no
// final).
constexpr const char* zw_initial(int initial) {
  return kInitials[initial].zw();
}
constexpr const char* zw_vowel(int vowel) {
  return kVowels[vowel].zw();
}
constexpr const char* zw_final(int final) {
  return kFinals[final].zw();
}
constexpr const char* vx_initial(int initial) {
  return kInitials[initial].vx;
}
constexpr const char* vx_vowel(int vowel) {
  return kVowels[vowel].vx;
}
constexpr const char* vx_final(int final) {
  return kFinals[final].vx;
}

// The jamo number of a row (from 0) of the initial, vowel, final or double final table.
constexpr int initial_of_row(int row) {
  return detail::kInitialOfRow[row];
}
constexpr int vowel_of_row(int row) {
  return detail::kVowelOfRow[row];
}
constexpr int final_of_row(bool double_final, int row) {
  return double_final ? detail::kDoubleFinalOfRow[row] : detail::kFinalOfRow[row];
}

// The VX spelling of a syllable in two pieces small enough to stay in the cache: the initial
// with the vowel, and the final. The letters of a piece are followed by NULs, so that a
// piece is copied whole and then cut at its length.
struct VxPiece {
  std::array<char, 7> letters;
  std::uint8_t length;
};
static_assert(sizeof(VxPiece) == 8 && offsetof(VxPiece, letters) == 0);

namespace detail {

constexpr VxPiece make_piece(const char* a, const char* b) {
  VxPiece piece{};
  for (const char* part : {a, b}) {
    for (; *part != '\0'; ++part) {
      if (piece.length == piece.letters.size()) throw "a VX piece is longer than 7 letters";
      piece.letters[piece.length++] = *part;
    }
  }
  return piece;
}

constexpr auto make_initial_vowel_pieces() {
  std::array<VxPiece, kInitialVowelCount> pieces{};
  for (int initial = 0; initial < kInitialCount; ++initial) {
    for (int vowel = 0; vowel < kVowelCount; ++vowel) {
      pieces[initial_vowel_index(initial, vowel)] =
          make_piece(kInitials[initial].vx, kVowels[vowel].vx);
    }
  }
  return pieces;
}
constexpr auto make_final_pieces() {
  std::array<VxPiece, kFinalCount> pieces{};
  for (int final = 0; final < kFinalCount; ++final) {
    pieces[final] = make_piece(kFinals[final].vx, "");
    // The writer copies four bytes of a final's piece.
    if (pieces[final].length > 3) throw "a final's VX piece is longer than 3 letters";
  }
  return pieces;
}

inline constexpr std::array<VxPiece, kInitialVowelCount> kInitialVowelPieces =
    make_initial_vowel_pieces();
inline constexpr std::array<VxPiece, kFinalCount> kFinalPieces = make_final_pieces();

}  // namespace detail

constexpr const VxPiece& vx_initial_vowel(int initial_vowel) {
  return detail::kInitialVowelPieces[initial_vowel];
}
constexpr const VxPiece& vx_final_piece(int final) {
  return detail::kFinalPieces[final];
}

}  // namespace zwvx
