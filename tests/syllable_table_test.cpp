/*
 * Pins down the table of 2350 Hangul syllables and the lookups built on it. The first tests hold
 * the table to outside facts: the C library's EUC-KR converter, the size of each initial group and
 * hand-written jamo spellings. Later ones build on those, joining jamo or writer's pieces and
 * expecting the stored spellings back. The last two go from a ZW spelling to its index, by fixed
 * cases and then against a reference scan. Throughout, a negative index means that the table has
 * no such syllable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "hangul/syllables.hpp"
#include "reference.hpp"
#include "tools/euc_kr.hpp"

namespace zwvx {
namespace {

TEST(SyllableTable, MatchesTheConverterOfTheCLibrary) {
  zwvx_tools::EucKrDecoder decoder;
  // Skipping rather than failing keeps the suite usable where the C library lacks the converter;
  // the table then goes unchecked against it.
  if (!decoder.available()) GTEST_SKIP() << "no EUC-KR converter in this C library";
  for (int i = 0; i < kSyllableCount; ++i) {
    const auto index = static_cast<std::int16_t>(i);
    EXPECT_EQ(decoder.syllable(i), syllable_code_point(index)) << "index " << i;
  }
}

TEST(SyllableTable, SyllablesAreInCodeOrderAndGroupedByInitial) {
  // Initial, first index and number of entries of each initial group.
  const int groups[19][2] = {{0, 171},    {171, 120},  {291, 141},  {432, 128}, {560, 86},
                             {646, 127},  {773, 129},  {902, 129},  {1031, 73}, {1104, 163},
                             {1267, 86},  {1353, 208}, {1561, 135}, {1696, 82}, {1778, 112},
                             {1890, 107}, {1997, 106}, {2103, 105}, {2208, 142}};
  for (int initial = 0; initial < 19; ++initial) {
    for (int i = groups[initial][0]; i < groups[initial][0] + groups[initial][1]; ++i) {
      EXPECT_EQ(jamo_parts(static_cast<std::int16_t>(i)).initial, initial) << "index " << i;
    }
  }
  // Starts at 1 because each entry is compared with its predecessor. Strictly less also rules out
  // two entries with the same code point.
  for (int i = 1; i < kSyllableCount; ++i) {
    EXPECT_LT(syllable_code_point(static_cast<std::int16_t>(i - 1)),
              syllable_code_point(static_cast<std::int16_t>(i)));
  }
}

TEST(SyllableTable, JamoSpellingsAreThoseOfBothNotations) {
  // The position in each list is the jamo's index. The empty string at 11 is the initial that is
  // written with no letter, so such a syllable begins with its vowel.
  const char* zw_initials[] = {"k",  "kk", "n", "t",  "tt", "r",  "m",  "p",  "pp", "s",
                               "ss", "",   "j", "jj", "ch", "kh", "th", "ph", "h"};
  const char* vx_initials[] = {"g",  "kk", "n", "d",  "tt", "r",  "m",  "b",  "pp", "s",
                               "ss", "",   "j", "jj", "ch", "k'", "t'", "p'", "h"};
  const char* zw_vowels[] = {"a",  "ae", "ya", "yae", "eo", "e",  "yeo", "ye", "o",   "wa", "wae",
                             "oe", "yo", "u",  "wo",  "we", "wi", "yu",  "eu", "eui", "i"};
  // Index 0 is a syllable without a final.
  const char* zw_finals[] = {"",   "k",  "kk", "ks",  "n",   "nj", "nh", "t", "l",  "lk",
                             "lm", "lp", "ls", "lth", "lph", "lh", "m",  "p", "ps", "s",
                             "ss", "ng", "j",  "ch",  "kh",  "th", "ph", "h"};
  const char* vx_finals[] = {"",   "k",  "kk", "ks",  "n",   "nj", "nh", "t", "l",  "rk",
                             "rm", "rp", "rs", "rt'", "rp'", "rh", "m",  "p", "ps", "s",
                             "ss", "ng", "j",  "ch",  "k'",  "t'", "p'", "h"};
  for (int i = 0; i < 19; ++i) {
    EXPECT_STREQ(zw_initial(i), zw_initials[i]) << i;
    EXPECT_STREQ(vx_initial(i), vx_initials[i]) << i;
  }
  for (int v = 0; v < 21; ++v) {
    EXPECT_STREQ(zw_vowel(v), zw_vowels[v]) << v;
    // The vowels of the two notations differ at index 14 alone: "wo" in ZW is "weo" in VX.
    EXPECT_STREQ(vx_vowel(v), v == 14 ? "weo" : zw_vowels[v]) << v;
  }
  for (int t = 0; t < 28; ++t) {
    EXPECT_STREQ(zw_final(t), zw_finals[t]) << t;
    EXPECT_STREQ(vx_final(t), vx_finals[t]) << t;
  }
}

TEST(SyllableTable, EveryEntryIsItsJamoSpellingsJoined) {
  std::set<std::string> zw_seen;
  std::set<std::string> vx_seen;
  int longer = 0;
  for (int i = 0; i < kSyllableCount; ++i) {
    const auto index = static_cast<std::int16_t>(i);
    const JamoParts p = jamo_parts(index);
    const std::string zw =
        std::string(zw_initial(p.initial)) + zw_vowel(p.vowel) + zw_final(p.final);
    const std::string vx =
        std::string(vx_initial(p.initial)) + vx_vowel(p.vowel) + vx_final(p.final);
    EXPECT_EQ(zw_spelling(index), zw) << i;
    EXPECT_EQ(vx_spelling(index), vx) << i;
    EXPECT_GE(zw.size(), 1u);
    EXPECT_LE(vx.size(), 7u);
    // Paired initials and finals have equal lengths ("kh" and "k'", "lth" and "rt'"), so only
    // vowel 14 adds a letter: "kwo" has 3, "gweo" 4.
    EXPECT_EQ(vx.size(), zw.size() + (p.vowel == 14 ? 1 : 0)) << i;
    longer += p.vowel == 14;
    zw_seen.insert(zw);
    vx_seen.insert(vx);
  }
  // Sets as large as the table mean that no two syllables share a spelling in either notation, so
  // a spelling identifies its index.
  EXPECT_EQ(zw_seen.size(), 2350u);
  EXPECT_EQ(vx_seen.size(), 2350u);
  EXPECT_EQ(longer, 56);
}

// The writer's pieces: joined, they give the VX spelling of every syllable of the 2350, and
// the bit set holds exactly those.
TEST(SyllableTable, PiecesJoinedAreTheVxSpellings) {
  int held = 0;
  for (int initial = 0; initial < 19; ++initial) {
    for (int vowel = 0; vowel < 21; ++vowel) {
      for (int final = 0; final < 28; ++final) {
        const std::int16_t index = syllable_index(initial, vowel, final);
        // Checked before the skip below, so the bit set is tested on all 19 * 21 * 28 = 11172
        // combinations, absent ones included.
        ASSERT_EQ(holds_syllable(initial_vowel_index(initial, vowel), final), index >= 0)
            << initial << " " << vowel << " " << final;
        if (index < 0) continue;
        ++held;
        const VxPiece& first = vx_initial_vowel(initial_vowel_index(initial, vowel));
        const VxPiece& last = vx_final_piece(final);
        // Built from pointer and length, so the joining does not depend on a NUL after the
        // letters.
        const std::string joined = std::string(first.letters.data(), first.length) +
                                   std::string(last.letters.data(), last.length);
        EXPECT_EQ(joined, vx_spelling(index)) << index;
        // Copied whole, a piece brings only NULs after its letters.
        for (std::size_t i = first.length; i < first.letters.size(); ++i) {
          EXPECT_EQ(first.letters[i], '\0');
        }
      }
    }
  }
  EXPECT_EQ(held, kSyllableCount);
}

TEST(FindSyllable, GivesTheDocumentedIndices) {
  struct Case {
    const char* zw;
    int index;
    const char* vx;
  };
  // "ttom" and "ssya" are made of valid jamo but are not among the 2350. The other misses break
  // the spelling: no vowel ("k", "ng"), a capital ("Ka"), or something left over after a syllable
  // ("kaa", "hangx").
  const Case cases[] = {
      {"ka", 0, "ga"},        {"kalk", 5, "gark"},    {"kath", 15, "gat'"},
      {"kwo", 130, "gweo"},   {"kka", 171, "kka"},    {"a", 1353, "a"},
      {"yae", 1389, "yae"},   {"eui", 1542, "eui"},   {"eulph", 1531, "eurp'"},
      {"kheo", 1910, "k'eo"}, {"hing", 2349, "hing"}, {"ttom", -1, nullptr},
      {"ssya", -1, nullptr},  {"", -1, nullptr},      {"k", -1, nullptr},
      {"Ka", -1, nullptr},    {"kaa", -1, nullptr},   {"s@", -1, nullptr},
      {"zas", -1, nullptr},   {"ng", -1, nullptr},    {"hangx", -1, nullptr},
  };
  for (const Case& c : cases) {
    const std::int16_t index = find_syllable(c.zw);
    EXPECT_EQ(index, c.index) << c.zw;
    // A failed EXPECT_EQ does not stop the test, so the sign is checked again before the index is
    // used.
    if (c.vx != nullptr && index >= 0) {
      EXPECT_STREQ(vx_spelling(index), c.vx) << c.zw;
    }
  }
}

// The constant-time lookup against the documented scan: every entry, every combination of
// modern jamo, and generated strings that are no syllable.
TEST(FindSyllable, AgreesWithTheScanEverywhere) {
  for (int i = 0; i < kSyllableCount; ++i) {
    const char* zw = zw_spelling(static_cast<std::int16_t>(i));
    EXPECT_EQ(find_syllable(zw), i) << zw;
    EXPECT_EQ(reference::find_syllable(zw), i) << zw;
  }
  int found = 0;
  for (int l = 0; l < 19; ++l) {
    for (int v = 0; v < 21; ++v) {
      for (int t = 0; t < 28; ++t) {
        const std::string zw = std::string(zw_initial(l)) + zw_vowel(v) + zw_final(t);
        const std::int16_t index = find_syllable(zw.c_str());
        ASSERT_EQ(index, reference::find_syllable(zw.c_str())) << zw;
        found += index >= 0;
      }
    }
  }
  // Every table spelling was found above, so a higher count would mean that two jamo combinations
  // spell the same syllable.
  EXPECT_EQ(found, 2350);

  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 random(7);
  const char alphabet[] = "abcdeghijklmnoprstuwy@0_-AKZ\x80\xff";
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    // Lengths run from 0 to 8: the empty string is included, and 8 is one more than the longest
    // spelling.
    const int length = static_cast<int>(random() % 9);
    // The - 1 leaves out the literal's closing NUL, which would otherwise end the text early for a
    // lookup that takes a C string.
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    ASSERT_EQ(find_syllable(text.c_str()), reference::find_syllable(text.c_str())) << text;
  }
}

}  // namespace
}  // namespace zwvx
