// The 2350 Hangul syllables of KS X 1001 in both notations, and the lookup by ZW spelling.
#pragma once

#include <array>
#include <cstdint>

#include "hangul/jamo.hpp"

namespace zwvx {

inline constexpr int kSyllableCount = 2350;
inline constexpr std::uint32_t kFirstSyllable = 0xAC00;  // 가, combination 0

namespace detail {

// The syllables in KS X 1001 code order, as Unicode code points: entry i is the syllable of
// code 0xB0 + i / 94, 0xA1 + i % 94. Generated data (see its banner).
inline constexpr std::uint32_t kCodePoints[kSyllableCount] = {
#include "hangul/ksx1001_syllables.inc"
};

// The syllable index of every combination of initial, vowel and final, -1 for the 8822
// that KS X 1001 lacks.
constexpr auto make_combination_index() {
  std::array<std::int16_t, kCombinationCount> index{};
  for (auto& entry : index) entry = -1;
  for (int i = 0; i < kSyllableCount; ++i) {
    if (kCodePoints[i] < kFirstSyllable || kCodePoints[i] - kFirstSyllable >= kCombinationCount) {
      throw "a code point is no Hangul syllable";
    }
    index[kCodePoints[i] - kFirstSyllable] = static_cast<std::int16_t>(i);
  }
  return index;
}
inline constexpr std::array<std::int16_t, kCombinationCount> kCombinationIndex =
    make_combination_index();

// For each initial and vowel, one bit per final: whether the 2350 hold the syllable.
constexpr auto make_held_finals() {
  static_assert(kFinalCount <= 32, "a final's bit must fit in 32");
  std::array<std::uint32_t, kInitialVowelCount> held{};
  for (int i = 0; i < kSyllableCount; ++i) {
    const int combination = static_cast<int>(kCodePoints[i] - kFirstSyllable);
    held[combination / kFinalCount] |= std::uint32_t{1} << combination % kFinalCount;
  }
  return held;
}
inline constexpr std::array<std::uint32_t, kInitialVowelCount> kHeldFinals = make_held_finals();

}  // namespace detail

// The Unicode code point of a syllable index from 0 to 2349.
constexpr std::uint32_t syllable_code_point(std::int16_t index) {
  return detail::kCodePoints[index];
}

// The jamo of a syllable index.
constexpr JamoParts jamo_parts(std::int16_t index) {
  return parts_of_combination(static_cast<int>(syllable_code_point(index) - kFirstSyllable));
}

// The syllable index of an initial and vowel together and a final, or -1 where the 2350
// lack it; the numbers must be in range.
constexpr std::int16_t syllable_of(int initial_vowel, int final) {
  return detail::kCombinationIndex[combination_index(initial_vowel, final)];
}

// The syllable index of a combination of jamo by number, or -1 (also when a number is).
constexpr std::int16_t syllable_index(int initial, int vowel, int final) {
  if (initial < 0 || vowel < 0 || final < 0) return -1;
  return syllable_of(initial_vowel_index(initial, vowel), final);
}

// For an initial and vowel together, the finals with which the 2350 hold a syllable, a bit
// per final's number.
constexpr std::uint32_t held_finals(int initial_vowel) {
  return detail::kHeldFinals[initial_vowel];
}
constexpr bool holds_syllable(int initial_vowel, int final) {
  return (held_finals(initial_vowel) >> final & 1) != 0;
}

// The syllable index (0 to 2349, KS X 1001 code order) whose ZW spelling equals `spelling`
// byte for byte, or -1. Constant time: the spelling is split into its initial, vowel and
// final letters, which a ZW spelling allows in one way only.
std::int16_t find_syllable(const char* spelling);

}  // namespace zwvx
