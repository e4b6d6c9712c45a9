#include "hangul/syllables.hpp"

#include <array>
#include <cstddef>

namespace zwvx {
namespace {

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
  return syllable_index(kInitialOfRun[initial_key], kVowelOfRun[vowel_key], kFinalOfRun[final_key]);
}

}  // namespace zwvx
