// The ZW speller against the rule it shortcuts, written with the recursive reader alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"
#include "reference.hpp"
#include "writer/zw_speller.hpp"

namespace zwvx {
namespace {

// The speller's shortcuts (the text without delimiters where the reader's first tries show
// at once that it reads back, before any reading) give what the rule gives, written with
// the recursive reader alone: over words of random modern syllables, with finals before
// vowels and consonants of every kind, under the settings that change what reads on.
TEST(ZwSpeller, SpellsEveryWordAsTheRuleWritesIt) {
  const auto codes_of = [](JamoTableId table, std::vector<std::uint32_t>& codes) {
    const JamoRecord* const records = records_of(table);
    for (int row = 0; records[row].canonical != nullptr; ++row)
      codes.push_back(code_of(table, row));
  };
  std::vector<std::uint32_t> initials{0};
  std::vector<std::uint32_t> vowels;
  std::vector<std::uint32_t> finals(13, 0);  // about a third of syllables have none
  codes_of(JamoTableId::kInitial, initials);
  codes_of(JamoTableId::kVowel, vowels);
  codes_of(JamoTableId::kFinal, finals);
  codes_of(JamoTableId::kDoubleFinal, finals);
  std::mt19937 random(37);
  for (const char* options : {"", "-capon", "-delim=.", "-delim=x"}) {
    Settings settings;
    if (std::string(options) == "-capon") settings.case_split = 1;
    if (options[0] == '-' && options[1] == 'd') settings.delimiter = options[7];
    ZwSpeller speller(settings);
    for (int round = 0; round < 20000; ++round) {
      std::vector<Reading> syllables(1 + random() % 6);
      for (Reading& syllable : syllables) {
        const Reading parts =
            Reading::of(0, initials[random() % initials.size()], vowels[random() % vowels.size()],
                        finals[random() % finals.size()]);
        syllable = Reading::of(static_cast<int>(parts.spelling_length()), parts.initial(),
                               parts.vowel(), parts.final());
      }
      std::string_view spilled;
      for (const Reading syllable : syllables) speller.add_syllable(syllable, spilled);
      const bool delimited = random() % 2 == 0;
      const char* const next = delimited ? "a" : " ";
      const std::string_view text = speller.spell(next);
      ASSERT_EQ(std::string(text), reference::spell_zw(syllables, delimited, settings))
          << options << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace zwvx
