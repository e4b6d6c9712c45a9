#include "writer/syllable_table.hpp"

#include <array>
#include <cstddef>

#include "reader/jamo_tables.hpp"

namespace zwvx {
namespace {

// Each jamo of the Unicode decomposition, by the row of the jamo table that spells it in ZW
// (1-based, as the rows are numbered in jamo_tables.hpp; 0 for the silent initial and for
// no final), and its VX spelling. The ZW spellings are taken from the jamo tables, so the
// syllable tables cannot drift from what the recognizer hands on.
// The table is named by a tag rather than a pointer, which constant expressions may compare.
enum JamoSource : char { kI = 'I', kV = 'V', kF = 'F', kD = 'D' };

struct JamoSpelling {
  JamoSource table;
  int row;
  const char* vx;

  constexpr const JamoRecord* records() const {
    switch (table) {
      case kI:
        return kInitialTable;
      case kV:
        return kVowelTable;
      case kF:
        return kFinalTable;
      case kD:
        return kDoubleFinalTable;
    }
    return nullptr;
  }
  constexpr const char* zw() const { return row == 0 ? "" : records()[row - 1].canonical; }
};

// clang-format off
constexpr JamoSpelling kInitials[19] = {
  {kI, 10, "g"},   // ㄱ
  {kI,  5, "kk"},  // ㄲ
  {kI, 11, "n"},   // ㄴ
  {kI, 12, "d"},   // ㄷ
  {kI,  6, "tt"},  // ㄸ
  {kI, 13, "r"},   // ㄹ
  {kI, 14, "m"},   // ㅁ
  {kI, 15, "b"},   // ㅂ
  {kI,  7, "pp"},  // ㅃ
  {kI, 16, "s"},   // ㅅ
  {kI,  8, "ss"},  // ㅆ
  {kI,  0, ""},    // ㅇ, silent
  {kI, 17, "j"},   // ㅈ
  {kI,  9, "jj"},  // ㅉ
  {kI,  1, "ch"},  // ㅊ
  {kI,  2, "k'"},  // ㅋ
  {kI,  3, "t'"},  // ㅌ
  {kI,  4, "p'"},  // ㅍ
  {kI, 18, "h"},   // ㅎ
};

constexpr JamoSpelling kVowels[21] = {
  {kV, 17, "a"},    // ㅏ
  {kV,  1, "ae"},   // ㅐ
  {kV, 13, "ya"},   // ㅑ
  {kV, 11, "yae"},  // ㅒ
  {kV,  3, "eo"},   // ㅓ
  {kV, 21, "e"},    // ㅔ
  {kV, 12, "yeo"},  // ㅕ
  {kV, 14, "ye"},   // ㅖ
  {kV, 18, "o"},    // ㅗ
  {kV,  6, "wa"},   // ㅘ
  {kV,  5, "wae"},  // ㅙ
  {kV,  7, "oe"},   // ㅚ
  {kV, 15, "yo"},   // ㅛ
  {kV, 19, "u"},    // ㅜ
  {kV,  8, "weo"},  // ㅝ, one letter longer in VX
  {kV,  9, "we"},   // ㅞ
  {kV, 10, "wi"},   // ㅟ
  {kV, 16, "yu"},   // ㅠ
  {kV,  4, "eu"},   // ㅡ
  {kV,  2, "eui"},  // ㅢ
  {kV, 20, "i"},    // ㅣ
};

// VX writes "r" where ZW writes "l" in the clusters that begin with ㄹ.
constexpr JamoSpelling kFinals[28] = {
  {kF,  0, ""},     // none
  {kF,  5, "k"},    // ㄱ
  {kD, 13, "kk"},   // ㄲ
  {kD,  3, "ks"},   // ㄳ
  {kF,  6, "n"},    // ㄴ
  {kD,  4, "nj"},   // ㄵ
  {kD,  5, "nh"},   // ㄶ
  {kF,  7, "t"},    // ㄷ
  {kF,  8, "l"},    // ㄹ
  {kD,  6, "rk"},   // ㄺ
  {kD,  7, "rm"},   // ㄻ
  {kD,  8, "rp"},   // ㄼ
  {kD,  9, "rs"},   // ㄽ
  {kD,  1, "rt'"},  // ㄾ
  {kD,  2, "rp'"},  // ㄿ
  {kD, 10, "rh"},   // ㅀ
  {kF,  9, "m"},    // ㅁ
  {kF, 10, "p"},    // ㅂ
  {kD, 11, "ps"},   // ㅄ
  {kF, 11, "s"},    // ㅅ
  {kD, 14, "ss"},   // ㅆ
  {kD, 12, "ng"},   // ㅇ
  {kF, 12, "j"},    // ㅈ
  {kF,  1, "ch"},   // ㅊ
  {kF,  2, "k'"},   // ㅋ
  {kF,  3, "t'"},   // ㅌ
  {kF,  4, "p'"},   // ㅍ
  {kF, 13, "h"},    // ㅎ
};
// clang-format on

constexpr std::uint32_t kCodePoints[kSyllableCount] = {
#include "writer/ksx1001_syllables.inc"
};

constexpr std::uint32_t kFirstSyllable = 0xAC00;  // 가
constexpr int kCombinations = 19 * 21 * 28;

constexpr JamoParts parts_of(std::uint32_t code_point) {
  const int offset = static_cast<int>(code_point - kFirstSyllable);
  return {offset / (21 * 28), offset / 28 % 21, offset % 28};
}

// A syllable's spelling: at most 7 letters in either notation, and its NUL.
struct Spelling {
  std::array<char, 8> text{};
};
static_assert(sizeof(Spelling) == 8);

constexpr Spelling concatenate(const char* a, const char* b, const char* c) {
  Spelling spelling;
  std::size_t n = 0;
  for (const char* part : {a, b, c}) {
    for (; *part != '\0'; ++part) {
      if (n + 1 >= spelling.text.size()) throw "a syllable spelling is longer than 7 letters";
      spelling.text[n++] = *part;
    }
  }
  return spelling;
}

constexpr auto build_zw_table() {
  std::array<Spelling, kSyllableCount> table{};
  for (int i = 0; i < kSyllableCount; ++i) {
    const JamoParts p = parts_of(kCodePoints[i]);
    table[i] = concatenate(kInitials[p.initial].zw(), kVowels[p.vowel].zw(), kFinals[p.final].zw());
  }
  return table;
}

constexpr auto build_vx_table() {
  std::array<Spelling, kSyllableCount> table{};
  for (int i = 0; i < kSyllableCount; ++i) {
    const JamoParts p = parts_of(kCodePoints[i]);
    table[i] = concatenate(kInitials[p.initial].vx, kVowels[p.vowel].vx, kFinals[p.final].vx);
  }
  return table;
}

constexpr std::array<Spelling, kSyllableCount> kZwTable = build_zw_table();
constexpr std::array<Spelling, kSyllableCount> kVxTable = build_vx_table();

// The syllable index of every combination of initial, vowel and final, -1 for the 8822
// that KS X 1001 lacks.
constexpr auto build_combination_index() {
  std::array<std::int16_t, kCombinations> index{};
  for (auto& entry : index) entry = -1;
  for (int i = 0; i < kSyllableCount; ++i) {
    index[kCodePoints[i] - kFirstSyllable] = static_cast<std::int16_t>(i);
  }
  return index;
}
constexpr std::array<std::int16_t, kCombinations> kCombinationIndex = build_combination_index();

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

constexpr auto build_initial_vowel_pieces() {
  std::array<VxPiece, kInitialVowelCount> pieces{};
  for (int initial = 0; initial < 19; ++initial) {
    for (int vowel = 0; vowel < 21; ++vowel) {
      pieces[initial * 21 + vowel] = make_piece(kInitials[initial].vx, kVowels[vowel].vx);
    }
  }
  return pieces;
}
constexpr auto build_final_pieces() {
  std::array<VxPiece, 28> pieces{};
  for (int final = 0; final < 28; ++final) {
    pieces[final] = make_piece(kFinals[final].vx, "");
    if (pieces[final].length > 3) throw "a final's VX piece is longer than 3 letters";
  }
  return pieces;
}
constexpr std::array<VxPiece, kInitialVowelCount> kInitialVowelPieces =
    build_initial_vowel_pieces();
constexpr std::array<VxPiece, 28> kFinalPieces = build_final_pieces();

// For each initial and vowel, one bit per final: whether the 2350 hold the syllable.
constexpr auto build_held_finals() {
  std::array<std::uint32_t, kInitialVowelCount> held{};
  for (int i = 0; i < kSyllableCount; ++i) {
    const JamoParts p = parts_of(kCodePoints[i]);
    held[p.initial * 21 + p.vowel] |= std::uint32_t{1} << p.final;
  }
  return held;
}
constexpr auto kHeldFinals = build_held_finals();

// The inverse of the jamo lists above: for each row of a jamo table, its jamo number.
template <std::size_t M, std::size_t N>
constexpr std::array<std::int8_t, M> numbers_of_rows(const JamoSpelling (&jamo)[N],
                                                     JamoSource table) {
  std::array<std::int8_t, M> numbers{};
  for (auto& number : numbers) number = -1;
  for (std::size_t j = 0; j < N; ++j) {
    if (jamo[j].row != 0 && jamo[j].table == table) {
      numbers[jamo[j].row - 1] = static_cast<std::int8_t>(j);
    }
  }
  return numbers;
}
constexpr auto kInitialOfRow = numbers_of_rows<record_count(kInitialTable)>(kInitials, kI);
constexpr auto kVowelOfRow = numbers_of_rows<record_count(kVowelTable)>(kVowels, kV);
constexpr auto kFinalOfRow = numbers_of_rows<record_count(kFinalTable)>(kFinals, kF);
constexpr auto kDoubleFinalOfRow = numbers_of_rows<record_count(kDoubleFinalTable)>(kFinals, kD);

// A run of at most three lower-case letters as a number below 27^3; the empty run is 0.
constexpr int kRunKeys = 27 * 27 * 27;
constexpr int run_key(const char* run, std::size_t length) {
  int key = 0;
  for (std::size_t i = 0; i < 3; ++i) key = key * 27 + (i < length ? run[i] - 'a' + 1 : 0);
  return key;
}
constexpr std::size_t length_of(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// For one kind of jamo: the jamo number of every run of letters that spells one, else -1.
template <std::size_t N>
constexpr auto build_run_index(const JamoSpelling (&jamo)[N]) {
  std::array<std::int8_t, kRunKeys> index{};
  for (auto& entry : index) entry = -1;
  for (std::size_t j = 0; j < N; ++j) {
    const char* zw = jamo[j].zw();
    index[run_key(zw, length_of(zw))] = static_cast<std::int8_t>(j);
  }
  return index;
}
constexpr auto kInitialOfRun = build_run_index(kInitials);
constexpr auto kVowelOfRun = build_run_index(kVowels);
constexpr auto kFinalOfRun = build_run_index(kFinals);

// The letters of ZW vowels (a, e, i, o, u, w, y); initials and finals use none of them, so
// a spelling splits into its jamo at the changes of class.
enum LetterClass : std::uint8_t { kOther, kConsonant, kVowel };
constexpr std::array<std::uint8_t, 256> make_letter_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kConsonant;
  for (const char c : {'a', 'e', 'i', 'o', 'u', 'w', 'y'})
    classes[static_cast<unsigned char>(c)] = kVowel;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kLetterClass = make_letter_classes();

// The key of the run of at most three letters of class `wanted` from `p`, advancing `p`
// past it; -1 when the run is longer.
inline int take_run(const char*& p, LetterClass wanted) {
  static constexpr int kPad[4] = {27 * 27 * 27, 27 * 27, 27, 1};
  int key = 0;
  int length = 0;
  while (kLetterClass[static_cast<unsigned char>(*p)] == wanted) {
    if (++length > 3) return -1;
    key = key * 27 + (*p++ - 'a' + 1);
  }
  return key * kPad[length];
}

}  // namespace

std::int16_t find_syllable(const char* spelling) {
  const char* p = spelling;
  const int initial_key = take_run(p, kConsonant);
  const int vowel_key = take_run(p, kVowel);
  const int final_key = take_run(p, kConsonant);
  if (*p != '\0' || initial_key < 0 || vowel_key <= 0 || final_key < 0) return -1;
  const int initial = kInitialOfRun[initial_key];
  const int vowel = kVowelOfRun[vowel_key];
  const int final = kFinalOfRun[final_key];
  if (initial < 0 || vowel < 0 || final < 0) return -1;
  return kCombinationIndex[(initial * 21 + vowel) * 28 + final];
}

std::int16_t syllable_index(int initial, int vowel, int final) {
  if (initial < 0 || vowel < 0 || final < 0) return -1;
  return kCombinationIndex[(initial * 21 + vowel) * 28 + final];
}

int initial_of_row(int row) {
  return kInitialOfRow[row];
}
int vowel_of_row(int row) {
  return kVowelOfRow[row];
}
int final_of_row(bool double_final, int row) {
  return double_final ? kDoubleFinalOfRow[row] : kFinalOfRow[row];
}

const char* zw_spelling(std::int16_t index) {
  return kZwTable[index].text.data();
}
const char* vx_spelling(std::int16_t index) {
  return kVxTable[index].text.data();
}
std::uint32_t syllable_code_point(std::int16_t index) {
  return kCodePoints[index];
}
JamoParts jamo_parts(std::int16_t index) {
  return parts_of(kCodePoints[index]);
}

const VxPiece& vx_initial_vowel(int initial_vowel) {
  return kInitialVowelPieces[initial_vowel];
}
const VxPiece& vx_final_piece(int final) {
  return kFinalPieces[final];
}
bool holds_syllable(int initial_vowel, int final) {
  return (kHeldFinals[initial_vowel] >> final & 1) != 0;
}

const char* zw_initial(int initial) {
  return kInitials[initial].zw();
}
const char* zw_vowel(int vowel) {
  return kVowels[vowel].zw();
}
const char* zw_final(int final) {
  return kFinals[final].zw();
}
const char* vx_initial(int initial) {
  return kInitials[initial].vx;
}
const char* vx_vowel(int vowel) {
  return kVowels[vowel].vx;
}
const char* vx_final(int final) {
  return kFinals[final].vx;
}

}  // namespace zwvx
