/*
 * Checks read_nathsori, which reads a lone jamo after a prefix character and yields its spelling
 * and the bytes consumed. A table fixes chosen readings, one test pins the returned pointer, and a
 * sweep compares the results with reference::read_nathsori under each mix of the archaic and
 * case-split settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "hangul/jamo_tables.hpp"
#include "reader/nathsori_reader.hpp"
#include "reference.hpp"

namespace zwvx {
namespace {

TEST(ReadNathsori, GivesTheDocumentedReadings) {
  struct Case {
    const char* text;
    const char* expected;  // "spelling/consumed" or "null"
    bool archaic = false;
    char prefix = '*';
  };
  // The count covers the prefix and the letters as typed, not the spelling returned: "*woe" takes
  // 4 bytes but gives "oe", and "*yoyaek" stops at 6, before the "k".
  const Case cases[] = {
      {"*", "null"},
      {"**", "null"},
      {"*x", "null"},
      {"*0", "0/2"},
      {"*00", "00/3"},
      {"*ngng", "00/5"},
      {"*ngi", "ng/3"},
      {"*Ng", "ng/3"},
      {"*NG", "n/2"},
      {"*yoyaek", "yoyae/6"},
      {"*lth", "rth/4"},
      {"*qq", "hh/3"},
      {"*woe", "oe/4"},
      {"*yi", "wi/3"},
      {"*@i", "@i/3"},
      {"*@", "@/2"},
      {"*@", "@/2", true},
      {"*_ps", "null"},
      {"*_ps", "_ps/4", true},
      {"*k_", "k/2"},
      {"*k_", "k_/3", true},
      {"*ka", "k/2"},
      {"kaka", "a/2", false, 'k'},
      {"+z", "z/2", false, '+'},
      {"-ch", "null"},
  };
  for (const Case& c : cases) {
    Settings settings;
    // With case splitting on, the capital G in "*NG" stays out of the reading, so "n/2" is
    // expected; "*Ng" still gives "ng/3".
    settings.case_split = 1;
    settings.archaic_letters = c.archaic;
    settings.nath_prefix = c.prefix;
    int consumed = -1;
    const char* spelling = read_nathsori(c.text, settings, consumed);
    const std::string got =
        spelling == nullptr ? "null" : std::string(spelling) + "/" + std::to_string(consumed);
    EXPECT_EQ(got, c.expected) << c.text << " archaic " << c.archaic;
    // In the documented shape, the unit is a lone jamo, not a syllable.
    int reference_consumed = -1;
    // Starting from -1, this passes only if the reference stores 0, even where the reading is
    // null.
    int vowel_found = -1;
    reference::read_nathsori(c.text, settings, reference_consumed, vowel_found);
    EXPECT_EQ(vowel_found, 0) << c.text;
  }
}

// The spelling handed on is the table's own string, not a copy.
TEST(ReadNathsori, ReturnsThePointerIntoTheTable) {
  Settings settings;
  int consumed = 0;
  EXPECT_EQ(read_nathsori("*a", settings, consumed), kLoneJamoTable[87].canonical);
}

TEST(ReadNathsori, AgreesWithTheTableWalkOnEveryByteAfterThePrefix) {
  for (const bool archaic : {false, true}) {
    for (const bool case_split : {false, true}) {
      Settings settings;
      settings.archaic_letters = archaic;
      settings.case_split = case_split;
      for (int a = 1; a < 256; ++a) {
        for (const char* rest : {"", "g", "G", "s", "h", "ng", "i"}) {
          const std::string text = std::string("*") + static_cast<char>(a) + rest;
          int c1 = 0, c2 = 0, v2 = 0;
          // On two const char* values EXPECT_EQ compares addresses, so both readers must return
          // the same string object, not merely equal text.
          EXPECT_EQ(read_nathsori(text.c_str(), settings, c1),
                    reference::read_nathsori(text.c_str(), settings, c2, v2))
              << text;
          EXPECT_EQ(c1, c2) << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zwvx
