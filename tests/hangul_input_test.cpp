// Hangul syllables in ZW text (--hangul) give what their ZW spellings give: random texts
// written once in Hangul and once in ZW, as a ZW writer would write them, translate to the
// same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/filter.hpp"
#include "hangul/jamo.hpp"
#include "hangul/syllables.hpp"
#include "reader/syllable_reader.hpp"
#include "reference.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

std::string run(std::vector<const char*> args, const std::string& input) {
  args.insert(args.begin(), "zwvx");
  StringSource source(input);
  StringSink out;
  StringSink err;
  const int status = run_filter(static_cast<int>(args.size()), args.data(), source, out, err);
  EXPECT_EQ(status, 0) << err.text();
  return out.text();
}

std::string utf8_of(int combination) {
  const auto code_point = static_cast<std::uint32_t>(0xAC00 + combination);
  return {static_cast<char>(0xE0 | code_point >> 12),
          static_cast<char>(0x80 | (code_point >> 6 & 0x3F)),
          static_cast<char>(0x80 | (code_point & 0x3F))};
}

std::string zw_spelling(int combination) {
  const JamoParts parts = parts_of_combination(combination);
  return std::string(zw_initial(parts.initial)) + zw_vowel(parts.vowel) + zw_final(parts.final);
}

// Writes Hangul words in ZW as a writer of ZW would: the syllables run together, with a
// delimiter where the reader would otherwise cut the word otherwise.
class ZwWriter {
 public:
  ZwWriter() { settings_.case_split = 1; }

  // The ZW form of the word, or "" where no ZW text reads as it.
  std::string word(const std::vector<int>& syllables) {
    std::string text;
    for (const int syllable : syllables) text += zw_spelling(syllable);
    if (reads_as(text, syllables, false)) return text;
    text.clear();
    for (std::size_t i = 0; i < syllables.size(); ++i) {
      if (i > 0) text += '-';
      text += zw_spelling(syllables[i]);
    }
    return reads_as(text, syllables, true) ? text : "";
  }

 private:
  bool reads_as(const std::string& text, const std::vector<int>& syllables, bool delimited) {
    reader_.begin_line(text.c_str(), text.size());
    int at = 0;
    for (const int syllable : syllables) {
      const Reading reading = reader_.read(at);
      if (!reading.is_syllable()) return false;
      char read[20];
      reading.write_spelling(read);
      if (zw_spelling(syllable) != read) return false;
      at += reading.consumed();
      if (delimited && at < static_cast<int>(text.size()) && text[at] == '-') ++at;
    }
    return at == static_cast<int>(text.size());
  }

  Settings settings_;
  DebugFlags debug_;
  NullSink sink_;
  OutputBuffer trace_{sink_};
  SyllableReader reader_{settings_, debug_, trace_};
};

TEST(HangulInput, GivesWhatTheZwSpellingsGive) {
  std::mt19937 random(29);
  ZwWriter writer;
  const char* const between[] = {" ", "  ", ", ", ". ", " (1) ", "? ", " [English text] ", "\t"};
  int words = 0;
  for (int round = 0; round < 300; ++round) {
    std::string hangul;
    std::string zw;
    const int lines = 1 + static_cast<int>(random() % 4);
    for (int line = 0; line < lines; ++line) {
      const int count = static_cast<int>(random() % 30);
      for (int w = 0; w < count; ++w) {
        std::vector<int> syllables(1 + random() % 5);
        for (int& syllable : syllables) {
          // Mostly the syllables of KS X 1001, which real text holds; now and then any.
          syllable =
              random() % 4 != 0
                  ? static_cast<int>(
                        syllable_code_point(static_cast<std::int16_t>(random() % 2350)) - 0xAC00)
                  : static_cast<int>(random() % kCombinationCount);
        }
        const std::string zw_word = writer.word(syllables);
        if (zw_word.empty()) continue;  // no ZW text reads as these syllables
        for (const int syllable : syllables) hangul += utf8_of(syllable);
        zw += zw_word;
        ++words;
        const std::string gap = between[random() % std::size(between)];
        hangul += gap;
        zw += gap;
      }
      hangul += '\n';
      zw += '\n';
    }
    ASSERT_EQ(run({"--hangul"}, hangul), run({}, zw))
        << "round " << round << "\nZW: " << testing::printable(zw);
  }
  EXPECT_GT(words, 3000);
}

}  // namespace
}  // namespace zwvx
