// Byte classes and the two small text helpers shared by the reader and the option parser.
//
// Every class here is plain ASCII and ignores the locale: bytes 0x80 to 0xFF are neither
// letters nor digits, whatever the platform's `char` signedness.
#pragma once

#include <cstddef>

namespace zwvx {

constexpr bool is_upper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_lower(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_letter(unsigned char c) {
  return is_upper(c) || is_lower(c);
}
constexpr unsigned char to_lower(unsigned char c) {
  return is_upper(c) ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
// The first byte of a double-byte character: 0x80 to 0x9F or 0xE0 to 0xFC.
constexpr bool is_lead_byte(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t';
}
// The blanks that the C library's formatted input skips before a number, in the C locale.
constexpr bool is_c_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns the length of `spelling` when `text` begins with it, else 0. The text side is
// folded to lower case: its first character always, the others only when `first_only` is
// false. Spellings are stored in lower case; an empty spelling never matches. Nothing is
// required of the character after the match.
std::size_t match_prefix(const char* spelling, const char* text, bool first_only);

// Skips spaces and tabs (no other blanks). Returns the first other character, or null when
// the string ends first.
const char* skip_blanks(const char* text);

}  // namespace zwvx
