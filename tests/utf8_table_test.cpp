// The decoder and the table of widths that a build without utf8proc measures UTF-8 text by
// (the page in the browser), against utf8proc, which the program uses elsewhere: every
// sequence of two and three bytes, every four-byte one a valid lead begins, and every cut.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <array>
#include <cstddef>

#include "common/utf8.hpp"

namespace zwvx {
namespace {

struct Measure {
  std::size_t length;
  std::size_t columns;
  bool operator==(const Measure&) const = default;
};

Measure by_utf8proc(const unsigned char* text, std::size_t available) {
  utf8proc_int32_t code_point = 0;
  const auto length = utf8proc_iterate(
      text, static_cast<utf8proc_ssize_t>(available < 4 ? available : 4), &code_point);
  if (length < 2) return {1, 1};
  return {static_cast<std::size_t>(length),
          static_cast<std::size_t>(utf8proc_charwidth(code_point))};
}

Measure by_table(const unsigned char* text, std::size_t available) {
  const Utf8Character c = utf8_character_by_table(reinterpret_cast<const char*>(text), available);
  return {c.length, c.columns};
}

// Counts the disagreements, and shows the first few.
class Disagreements {
 public:
  void check(const std::array<unsigned char, 4>& bytes, std::size_t available) {
    const Measure expected = by_utf8proc(bytes.data(), available);
    const Measure got = by_table(bytes.data(), available);
    if (got == expected) return;
    if (++count_ <= 5) {
      ADD_FAILURE() << std::hex << "bytes " << int{bytes[0]} << ' ' << int{bytes[1]} << ' '
                    << int{bytes[2]} << ' ' << int{bytes[3]} << " of " << available << ": utf8proc "
                    << expected.length << '/' << expected.columns << ", table " << got.length << '/'
                    << got.columns;
    }
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

TEST(Utf8Table, EveryTwoAndThreeByteSequenceAsUtf8procMeasuresIt) {
  Disagreements disagreements;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        // A fourth byte that continues and one that does not.
        for (const int d : {0x80, 0x41}) {
          const std::array<unsigned char, 4> bytes{
              static_cast<unsigned char>(a), static_cast<unsigned char>(b),
              static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
          disagreements.check(bytes, 4);
        }
      }
    }
  }
  EXPECT_EQ(disagreements.count(), 0);
}

TEST(Utf8Table, EveryFourByteSequenceAndEveryCutAsUtf8procMeasuresIt) {
  Disagreements disagreements;
  for (int a = 0xF0; a <= 0xF7; ++a) {
    for (int b = 0x80; b < 0xC0; ++b) {
      for (int c = 0x80; c < 0xC0; ++c) {
        for (int d = 0x7F; d <= 0xC0; ++d) {
          const std::array<unsigned char, 4> bytes{
              static_cast<unsigned char>(a), static_cast<unsigned char>(b),
              static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
          disagreements.check(bytes, 4);
        }
      }
    }
  }
  // A sequence cut short by the end of the text is its first byte alone.
  for (const std::array<unsigned char, 4> bytes : {std::array<unsigned char, 4>{0xC3, 0xA9, 0, 0},
                                                   {0xED, 0x95, 0x9C, 0},
                                                   {0xF0, 0x9F, 0x98, 0x80}}) {
    for (std::size_t available = 1; available <= 4; ++available)
      disagreements.check(bytes, available);
  }
  EXPECT_EQ(disagreements.count(), 0);
}

TEST(Utf8Table, WidthsOfKnownCharacters) {
  const auto columns = [](const char* text) {
    return utf8_character_by_table(text, std::char_traits<char>::length(text)).columns;
  };
  EXPECT_EQ(columns("\xED\x95\x9C"), 2u);  // 한, a Hangul syllable
  EXPECT_EQ(columns("\xC3\xA9"), 1u);      // é
  EXPECT_EQ(columns("\xCC\x81"), 0u);      // a combining acute accent
}

}  // namespace
}  // namespace zwvx
