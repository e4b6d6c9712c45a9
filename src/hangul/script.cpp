/*
 * Turns a reading into the UTF-8 bytes of its Hangul syllable and a lone-jamo spelling into its
 * letter. The syllable is tried first as one precomposed character; if a part is archaic, the
 * pieces are written one after another, each at the running size. No state is kept between calls,
 * and no NUL follows the bytes.
 */
#include "hangul/script.hpp"

#include <cstring>

namespace zwvx {
namespace {

// The row of a part's code in `table`, or -1 where the code is of another table.
int row_in(JamoTableId table, std::uint32_t code) {
  // Codes base + 1 to base + 31 are rows 0 to 30; base itself is no row and gives -1.
  const std::uint32_t base = code_base(table);
  return code > base && code <= base + 31 ? static_cast<int>(code - base - 1) : -1;
}

}  // namespace

std::size_t put_hangul_syllable(Reading reading, char* out) {
  const std::uint32_t initial_code = reading.initial();
  const std::uint32_t vowel_code = reading.vowel();
  const std::uint32_t final_code = reading.final();
  const int initial_vowel = initial_vowel_of(initial_code, vowel_code);
  const int final_jamo = final_of(final_code);
  if (initial_vowel >= 0 && final_jamo >= 0) {
    return put_precomposed(combination_index(initial_vowel, final_jamo), out);
  }
  // A modern initial and vowel compose, under NFC, whatever final follows.
  std::size_t size = 0;
  if (initial_vowel >= 0) {
    size = put_precomposed(combination_index(initial_vowel, 0), out);
  } else {
    const int initial = detail::kPartInfo.initial[initial_code].number;
    const int archaic_initial = row_in(JamoTableId::kArchaicInitial, initial_code);
    // An initial's number is already multiplied by kVowelCount, so it is divided back here: with
    // 21 vowels, 42 gives 2 and so U+1102.
    size = put_utf8(initial >= 0 ? static_cast<char32_t>(0x1100 + initial / kVowelCount)
                                 : kArchaicInitialJamo[static_cast<std::size_t>(archaic_initial)],
                    out);
    const int vowel = detail::kPartInfo.later[vowel_code].number;
    const int archaic_vowel = row_in(JamoTableId::kArchaicVowel, vowel_code);
    size += put_utf8(vowel >= 0 ? static_cast<char32_t>(0x1161 + vowel)
                                : kArchaicVowelJamo[static_cast<std::size_t>(archaic_vowel)],
                     out + size);
  }
  if (final_code == 0) return size;
  const int archaic_final = row_in(JamoTableId::kArchaicFinal, final_code);
  // Final number 0 means no final, so the offset starts one below the first conjoining final:
  // number 1 gives U+11A8.
  return size + put_utf8(final_jamo >= 0
                             ? static_cast<char32_t>(0x11A7 + final_jamo)
                             : kArchaicFinalJamo[static_cast<std::size_t>(archaic_final)],
                         out + size);
}

char16_t lone_jamo_letter(const char* spelling) {
  for (std::size_t row = 0; row < kLoneJamoLetters.size(); ++row) {
    if (std::strcmp(kLoneJamoTable[row].canonical, spelling) == 0) return kLoneJamoLetters[row];
  }
  return 0;
}

}  // namespace zwvx
