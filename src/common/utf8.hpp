// UTF-8 text: where a character ends, and how many columns a terminal gives it.
#pragma once

#include <cstddef>

namespace zwvx {

struct Utf8Character {
  std::size_t length;   // its bytes
  std::size_t columns;  // its columns on a terminal: 2 wide, 0 combining, else 1
};

// The character that begins at `text`, of the `available` bytes there: a well-formed
// sequence of two to four bytes (no overlong form, no surrogate, nothing above U+10FFFF), or
// else the first byte alone, in one column. Validation and widths are those of utf8proc.
Utf8Character utf8_character(const char* text, std::size_t available);
// The same by a decoder and a table of widths of the program's own (char_widths.inc, made
// from utf8proc), for a build without utf8proc: utf8_character where ZWVX_UTF8PROC is 0.
Utf8Character utf8_character_by_table(const char* text, std::size_t available);

// The offset from U+AC00 of the precomposed Hangul syllable (U+AC00 to U+D7A3) whose three
// bytes begin at `text`, or -1 where none does.
constexpr int hangul_syllable_at(const char* text, std::size_t available) {
  if (available < 3) return -1;
  const auto byte = [text](int i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0xEA || byte(0) > 0xED || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) {
    return -1;
  }
  const int code_point = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  return code_point >= 0xAC00 && code_point <= 0xD7A3 ? code_point - 0xAC00 : -1;
}

}  // namespace zwvx
