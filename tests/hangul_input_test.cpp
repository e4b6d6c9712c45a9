// Hangul syllables in ZW text (--hangul) give what their ZW spellings give: random texts
// written once in Hangul and once in ZW, as --to=zw writes them, translate to the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "driver/filter.hpp"
#include "hangul/syllables.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

std::string run(std::vector<const char*> args, const std::string& input) {
  const testing::FilterOutcome outcome = testing::run_filter_on(std::move(args), input);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out;
}

std::string utf8_of(int combination) {
  const auto code_point = static_cast<std::uint32_t>(0xAC00 + combination);
  return {static_cast<char>(0xE0 | code_point >> 12),
          static_cast<char>(0x80 | (code_point >> 6 & 0x3F)),
          static_cast<char>(0x80 | (code_point & 0x3F))};
}

TEST(HangulInput, GivesWhatTheZwSpellingsGive) {
  std::mt19937 random(29);
  const char* const between[] = {" ", "  ", ", ", ". ", " (1) ", "? ", " [English text] ", "\t"};
  for (int round = 0; round < 300; ++round) {
    std::string hangul;
    const int lines = 1 + static_cast<int>(random() % 4);
    for (int line = 0; line < lines; ++line) {
      const int count = static_cast<int>(random() % 30);
      for (int w = 0; w < count; ++w) {
        for (std::size_t s = 0, n = 1 + random() % 5; s < n; ++s) {
          // Mostly the syllables of KS X 1001, which real text holds; now and then any.
          hangul += utf8_of(
              random() % 4 != 0
                  ? static_cast<int>(
                        syllable_code_point(static_cast<std::int16_t>(random() % 2350)) - 0xAC00)
                  : static_cast<int>(random() % kCombinationCount));
        }
        hangul += between[random() % std::size(between)];
      }
      hangul += '\n';
    }
    // The ZW that --to=zw writes for the Hangul, outside the marks of the English text.
    const std::string zw = run({"--hangul", "--to=zw", "-optthru"}, hangul);
    std::string marked;
    for (std::size_t at = 0, next = 0; at < zw.size(); at = next + 12) {
      next = std::min(zw.find("English text", at), zw.size());
      marked += zw.substr(at, next - at);
      if (next < zw.size()) marked += "[English text]";
    }
    ASSERT_EQ(run({"--hangul"}, hangul), run({}, marked))
        << "round " << round << "\nZW: " << testing::printable(marked);
  }
}

}  // namespace
}  // namespace zwvx
