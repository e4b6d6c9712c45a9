/*
 * Checks the byte helpers at their edges: how much of a spelling matches the start of a text,
 * where leading blanks end, and which of the 256 byte values count as letters.
 */
#include <gtest/gtest.h>

#include "common/text.hpp"

namespace zwvx {
namespace {

TEST(MatchPrefix, FoldsTheTextSideOnly) {
  struct Case {
    const char* spelling;
    const char* text;
    bool first_only;
    std::size_t expected;
  };
  // A match gives the spelling's length and a mismatch gives 0, so an empty spelling reads like a
  // mismatch. With first_only just the first byte of the text may fold: "Kha" gives 2, "KHa" gives
  // 0.
  const Case cases[] = {
      {"kh", "kha", true, 2},   {"kh", "Kha", true, 2},  {"kh", "KHa", true, 0},
      {"kh", "KHa", false, 2},  {"kh", "kH", false, 2},  {"kh", "k", true, 0},
      {"kh", "", false, 0},     {"", "abc", false, 0},   {"delim", "DELIMITER", false, 5},
      {"q", "quiet", false, 1}, {"ab", "aB", true, 0},   {"@i", "@I", false, 2},
      {"0", "0", true, 1},      {"a", "\xc1", false, 0},  // no folding above 0x7f
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match_prefix(c.spelling, c.text, c.first_only), c.expected)
        << c.spelling << " / " << c.text << " / " << c.first_only;
  }
}

TEST(SkipBlanks, SkipsOnlySpacesAndTabs) {
  // Text that is empty or all blanks gives null, not a pointer to its end.
  EXPECT_EQ(skip_blanks(""), nullptr);
  EXPECT_EQ(skip_blanks(" \t "), nullptr);
  const char* text = " \t//x";
  // Both sides are pointers, so this compares positions, not characters.
  EXPECT_EQ(skip_blanks(text), text + 2);
  const char* other = "\v x";  // a vertical tab is no blank here
  EXPECT_EQ(skip_blanks(other), other);
}

TEST(ByteClasses, AreAsciiWhateverTheSignOfChar) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<unsigned char>(byte);
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(is_upper(c), upper) << byte;
    EXPECT_EQ(is_letter(c), upper || lower) << byte;
    EXPECT_EQ(to_lower(c), upper ? byte + 32 : byte) << byte;
    // The same byte through a plain char, which is signed on most platforms.
    const char as_char = static_cast<char>(byte);
    // Where char is signed, 0xe1 becomes -31 here, and the cast back gives 225 again.
    EXPECT_EQ(is_letter(static_cast<unsigned char>(as_char)), upper || lower) << byte;
  }
}

}  // namespace
}  // namespace zwvx
