// Hangul script, as the writer puts it for --to=hangul: the characters of a reading's
// syllable and of a nathsori's lone letter, in UTF-8.
//
// A syllable of modern parts is its precomposed character, U+AC00 + (initial * 21 + vowel)
// * 28 + final: any of the 11172, not only the 2350 of KS X 1001. A syllable with an
// archaic part has no such character: it is written as conjoining jamo (U+1100 to U+11FF),
// initial, vowel and final, in NFC, where a modern initial and vowel still compose into
// the precomposed syllable that the archaic final then follows. The silent initial is
// ㅇ (U+110B). A lone letter is its compatibility jamo (U+3131 to U+318E).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hangul/jamo.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"

namespace zwvx {

// The conjoining jamo of the archaic parts, by their rows in the archaic tables, found by
// the names of the letters: "HANGUL LETTER PANSIOS" is "HANGUL CHOSEONG PANSIOS" as an
// initial and "HANGUL JONGSEONG PANSIOS" as a final.
// clang-format off
inline constexpr std::array<char32_t, 8> kArchaicInitialJamo = {
  0x114C,  // ㆁ yesieung
  0x1120,  // ㅳ pieup-tikeut
  0x1121,  // ㅄ pieup-sios
  0x112D,  // ㅺ sios-kiyeok
  0x112F,  // ㅼ sios-tikeut
  0x1132,  // ㅽ sios-pieup
  0x1136,  // ㅾ sios-cieuc
  0x1140,  // ㅿ pansios
};
inline constexpr std::array<char32_t, 4> kArchaicVowelJamo = {
  0x1188,  // ㆉ yo-i
  0x1194,  // ㆌ yu-i
  0x11A1,  // ㆎ araea-i
  0x119E,  // ㆍ araea
};
inline constexpr std::array<char32_t, 4> kArchaicFinalJamo = {
  0x11C7,  // ㅧ nieun-sios
  0x11DD,  // ㅯ mieum-sios
  0x11EB,  // ㅿ pansios
  0x11F1,  // ㆂ yesieung-sios
};

// The compatibility jamo of each row of kLoneJamoTable, in its order.
inline constexpr std::array<char16_t, 94> kLoneJamoLetters = {
  0x3188, 0x318A, 0x3179, 0x3180, 0x3184, 0x3187, 0x318B, 0x3152,  // ㆈ ㆊ ㅹ ㆀ ㆄ ㆇ ㆋ ㅒ
  0x3155, 0x3159, 0x3162, 0x313E, 0x313F, 0x3169, 0x316B, 0x3171,  // ㅕ ㅙ ㅢ ㄾ ㄿ ㅩ ㅫ ㅱ
  0x3174, 0x3175, 0x3177, 0x3178, 0x3182, 0x3183, 0x3189, 0x318C,  // ㅴ ㅵ ㅷ ㅸ ㆂ ㆃ ㆉ ㆌ
  0x3132, 0x3133, 0x3135, 0x3136, 0x3138, 0x313A, 0x313B, 0x313C,  // ㄲ ㄳ ㄵ ㄶ ㄸ ㄺ ㄻ ㄼ
  0x313D, 0x3140, 0x3143, 0x3144, 0x3146, 0x3149, 0x314A, 0x314B,  // ㄽ ㅀ ㅃ ㅄ ㅆ ㅉ ㅊ ㅋ
  0x314C, 0x314D, 0x3147, 0x3150, 0x3151, 0x3153, 0x3156, 0x3158,  // ㅌ ㅍ ㅇ ㅐ ㅑ ㅓ ㅖ ㅘ
  0x315A, 0x315B, 0x315D, 0x315E, 0x315F, 0x3160, 0x3161, 0x3165,  // ㅚ ㅛ ㅝ ㅞ ㅟ ㅠ ㅡ ㅥ
  0x3166, 0x3167, 0x3168, 0x316A, 0x316C, 0x316D, 0x316E, 0x316F,  // ㅦ ㅧ ㅨ ㅪ ㅬ ㅭ ㅮ ㅯ
  0x3170, 0x3172, 0x3173, 0x3176, 0x317A, 0x317B, 0x317C, 0x317D,  // ㅰ ㅲ ㅳ ㅶ ㅺ ㅻ ㅼ ㅽ
  0x317E, 0x3181, 0x3185, 0x3131, 0x3134, 0x3137, 0x3139, 0x3141,  // ㅾ ㆁ ㆅ ㄱ ㄴ ㄷ ㄹ ㅁ
  0x3142, 0x3145, 0x3147, 0x3148, 0x314E, 0x317F, 0x3186, 0x314F,  // ㅂ ㅅ ㅇ ㅈ ㅎ ㅿ ㆆ ㅏ
  0x3154, 0x3157, 0x315C, 0x3163, 0x318E, 0x318D,                  // ㅔ ㅗ ㅜ ㅣ ㆎ ㆍ
};
// clang-format on
static_assert(kArchaicInitialJamo.size() == record_count(kArchaicInitialTable));
static_assert(kArchaicVowelJamo.size() == record_count(kArchaicVowelTable));
static_assert(kArchaicFinalJamo.size() == record_count(kArchaicFinalTable));
static_assert(kLoneJamoLetters.size() == record_count(kLoneJamoTable));

// The columns a terminal gives a syllable in Hangul script, whatever its parts (an initial
// jamo is wide, a vowel's or a final's takes none), and a compatibility jamo.
inline constexpr std::size_t kHangulColumns = 2;

// The UTF-8 bytes of a code point of the Basic Multilingual Plane at `out`; their number.
constexpr std::size_t put_utf8(char32_t code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | code_point >> 6);
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | code_point >> 12);
  out[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 3;
}

// The precomposed syllable of a combination number (jamo.hpp), three bytes at `out`.
constexpr std::size_t put_precomposed(int combination, char* out) {
  return put_utf8(static_cast<char32_t>(0xAC00 + combination), out);
}

// The syllable of a reading of any parts at `out` (room for 9 bytes); the bytes' number.
std::size_t put_hangul_syllable(Reading reading, char* out);

// The compatibility jamo of a canonical lone-jamo spelling, as the nathsori reader hands it
// on; 0 for any other spelling (a connector's).
char16_t lone_jamo_letter(const char* spelling);

}  // namespace zwvx
