/*
 * Decodes one UTF-8 character by hand and finds its width by binary search in a sorted table of
 * ranges. A malformed or cut-off sequence gives its first byte alone, so the length is at least 1.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/utf8.hpp"

namespace zwvx {

namespace {

struct WidthRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint8_t width;
};

constexpr WidthRange kWidthRanges[] = {
#include "common/char_widths.inc"
};

constexpr bool in_order() {
  for (std::size_t i = 1; i < std::size(kWidthRanges); ++i) {
    // Both ends of a range belong to it, so a shared end point counts as overlap.
    if (kWidthRanges[i].first <= kWidthRanges[i - 1].last) return false;
  }
  return true;
}
static_assert(in_order(), "the ranges are sorted and do not overlap: a binary search finds them");

std::size_t width_of(std::uint32_t code_point) {
  const WidthRange* const end = std::end(kWidthRanges);
  // This is the first range that starts after the code point, so only the one before it can hold
  // it.
  const WidthRange* const range =
      std::upper_bound(std::begin(kWidthRanges), end, code_point,
                       [](std::uint32_t c, const WidthRange& r) { return c < r.first; });
  if (range == std::begin(kWidthRanges)) return 1;
  const WidthRange& holder = range[-1];
  return code_point <= holder.last ? holder.width : 1;
}

}  // namespace

Utf8Character utf8_character_by_table(const char* text, std::size_t available) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // ASCII, a continuation byte, a lead of an overlong pair (C0, C1) or of nothing (F5 on).
  if (lead < 0xC2 || lead > 0xF4) return {1, 1};
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (available < length) return {1, 1};
  // Keeps the payload bits of the lead: for EA B0 80 the mask is 0x7F >> 3 = 0x0F, which leaves
  // 0x0A, and the two continuation bytes make it 0xAC00.
  std::uint32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {1, 1};
    code_point = code_point << 6 | (byte(i) & 0x3Fu);
  }
  // Two-byte overlong forms went out with the leads C0 and C1.
  const bool overlong =
      (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (overlong || surrogate || code_point > 0x10FFFF) return {1, 1};
  return {length, width_of(code_point)};
}

}  // namespace zwvx
