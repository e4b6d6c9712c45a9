#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "hangul/syllables.hpp"
#include "reference.hpp"
#include "test_support.hpp"
#include "writer/lone_jamo_text.hpp"

namespace zwvx {
namespace {

using testing::Pipeline;

std::string repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Whole lines through the scanner and the writer.
TEST(WriteOutput, BreaksLinesAndPlacesBrackets) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"syllables share a bracket", "hangug mal", "[han-guk] [mal]\n"},
      {"a second delimiter is plain text", "han--guk", "[han]-[guk]\n"},
      {"nathsori", "*ch *a", "[ch] [0 1 0]\n"},
      {"lone-jamo texts by canonical key", "*0 *ng *lth *kk", "[12 0 0] [0 0 21] [0 0 13] [kk]\n"},
      {"no lone-jamo text: the nath prefix", "*z", "[*z]\n"},
      // 24 syllables fill the line to column 72; the break closes and reopens the bracket.
      {"40 syllables in one word", repeat("ha", 40),
       "[ha" + repeat("-ha", 23) + "]\\\n[ha" + repeat("-ha", 15) + "]\n"},
      // 70 + 3 + 1 > 72 before the eighth "han", with no bracket open.
      {"words with blanks", repeat("hangug ", 12),
       repeat("[han-guk] ", 7) + "\\\n" + repeat("[han-guk] ", 5) + "\n"},
      {"a plain unit longer than the line", std::string(80, 'x'),
       "\\\n" + std::string(80, 'x') + "\n"},
      {"single characters", std::string(80, '1'),
       std::string(72, '1') + "\\\n" + std::string(8, '1') + "\n"},
      {"text between the marks", "han [Some English] guk", "[han] Some English [guk]\n"},
      // The width test measures "kwo" (3) but the column counts "gweo" (4): at column 60 the
      // syllable fits, and the column is then one further than the ZW spelling would say.
      {"the VX spelling is counted", std::string(60, '1') + "kwo1234567",
       std::string(60, '1') + "[gweo]123456\\\n7\n"},
      // A nathsori's test counts the unit and its brackets, not the text between them:
      // at 68, "*0" tests 68 + 1 + 2 and fits, though "[12 0 0]" takes 8 bytes.
      {"nathsori width test, fits", std::string(68, '1') + "*01",
       std::string(68, '1') + "[12 0 0]\\\n1\n"},
      {"nathsori width test, breaks", std::string(70, '1') + "*0",
       std::string(70, '1') + "\\\n[12 0 0]\n"},
      {"a syllable the table lacks, at the limit", std::string(69, '1') + "ttom",
       std::string(69, '1') + "\\\n[ttom]\n"},
      {"an empty line", "", "\n"},
  };
  for (const Case& c : cases) {
    Pipeline pipeline;
    EXPECT_EQ(pipeline.line(c.input), c.expected) << c.name;
    EXPECT_EQ(pipeline.finish(), "") << c.name;
  }
}

TEST(WriteOutput, ArchaicSyllablesStandInBracketsOfTheirOwn) {
  Pipeline pipeline;
  pipeline.settings.archaic_letters = 1;
  pipeline.debug.debug2 = 1;
  EXPECT_EQ(pipeline.line("han-s@-guk"), "[han][s@][guk]\n");
  EXPECT_EQ(pipeline.take_trace(), "<han><#s@><kuk>\n");
}

TEST(WriteOutput, TracesUnits) {
  Pipeline pipeline;
  pipeline.debug.debug2 = 1;
  EXPECT_EQ(pipeline.line("hangug mal"), "[han-guk] [mal]\n");
  EXPECT_EQ(pipeline.take_trace(), "<han><kuk> <mal>\n");
  EXPECT_EQ(pipeline.line("*ch *a"), "[ch] [0 1 0]\n");
  EXPECT_EQ(pipeline.take_trace(), "<#ch> <*a>\n");
  // Untranslated text is not traced while output is enabled.
  EXPECT_EQ(pipeline.line("//foo", false), "//foo\n");
  EXPECT_EQ(pipeline.take_trace(), "");
}

TEST(WriteOutput, SilentWritesNothingButStillTraces) {
  Pipeline pipeline;
  pipeline.settings.output_enabled = 0;
  pipeline.debug.debug2 = 1;
  EXPECT_EQ(pipeline.line(repeat("hangug ", 20)), "");
  EXPECT_EQ(pipeline.line("//optthru", false), "");
  EXPECT_EQ(pipeline.finish(), "");
  EXPECT_EQ(pipeline.take_trace(), repeat("<han><kuk> ", 20) + "\n//optthru\n");
}

// Units handed to the writer one by one, to see its state between them.
TEST(WriteOutput, UntranslatedTextAndTheEndOfInput) {
  using testing::Probe;
  Pipeline pipeline;
  OutputWriter<Vx>& w = pipeline.writer;
  w.begin_line(false);
  const std::string digits(70, '1');
  w.write_plain(digits.c_str(), digits.size());
  w.write_syllable(testing::syllable("ka"));  // a bracket is open now
  EXPECT_TRUE(Probe::in_bracket(w));
  // Untranslated text closes it, is never broken, and resets the column.
  const std::string long_text(100, 'u');
  w.copy_line(long_text.c_str(), long_text.size());
  EXPECT_FALSE(Probe::in_bracket(w));
  EXPECT_EQ(Probe::out_column(w), 0);
  w.write_plain("abc", 3);
  EXPECT_EQ(Probe::out_column(w), 3);
  w.write_syllable(testing::syllable("ka"));
  // The end-of-input call closes the bracket and changes nothing else.
  w.end_input();
  EXPECT_TRUE(Probe::in_bracket(w));
  EXPECT_EQ(Probe::out_column(w), 6);
  EXPECT_EQ(pipeline.take_output(), digits + "\\\n[ga" + "]" + long_text + "\nabc[ga]");
  w.end_input();
  EXPECT_EQ(pipeline.take_output(), "]");
}

TEST(WriteOutput, EndOfInputWithNothingOpenWritesNothing) {
  Pipeline pipeline;
  EXPECT_EQ(pipeline.finish(), "");
  EXPECT_EQ(pipeline.line("han"), "[han]\n");
  EXPECT_EQ(pipeline.finish(), "");
}

TEST(LoneJamoText, NumbersTheJamoLikeTheSyllableTable) {
  // Every numeric text must be initial + 1, vowel + 1 and final of the jamo it stands for.
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {{"a", "0 1 0"},   {"i", "0 21 0"},  {"eui", "0 20 0"}, {"wo", "0 15 0"},
                        {"0", "12 0 0"},  {"ng", "0 0 21"}, {"ks", "0 0 3"},   {"rth", "0 0 13"},
                        {"rh", "0 0 15"}, {"kh", "k'"},     {"ch", "ch"},      {"jj", "jj"}};
  for (const Case& c : cases) {
    const char* text = lone_jamo_text(c.key);
    ASSERT_NE(text, nullptr) << c.key;
    EXPECT_STREQ(text, c.text) << c.key;
  }
  for (const char* missing : {"z", "q", "@", "00", "_ps", "k_", "yoyae", "", "A"}) {
    EXPECT_EQ(lone_jamo_text(missing), nullptr) << missing;
  }
}

// Every modern lone jamo's text follows from the jamo tables by the rule the writer keeps:
// a vowel is numbered as a vowel, ㅇ as the silent initial ("0") as an initial, a consonant
// that no initial spells (the clusters, and ㅇ as a final, "ng") as a final; the consonants
// that initials spell stand in letters, with an apostrophe for the "h" of an aspirate.
// A lone jamo that spells no modern jamo has none. The texts are derived here, not copied,
// for all 52 keys.
TEST(LoneJamoText, FollowsFromTheJamoTables) {
  const auto spells = [](const JamoRecord& record, const std::string& text) {
    if (text == record.canonical) return true;
    for (const char* alternate : record.alternates) {
      if (alternate != nullptr && text == alternate) return true;
    }
    return false;
  };
  const auto row_spelling = [&](const JamoRecord* table, const std::string& text) {
    for (const JamoRecord* record = table; record->canonical != nullptr; ++record) {
      if (spells(*record, text)) return true;
    }
    return false;
  };
  int modern = 0;
  for (const JamoRecord* lone = kLoneJamoTable; lone->canonical != nullptr; ++lone) {
    const std::string key = lone->canonical;
    std::string expected;
    for (int v = 0; v < kVowelCount; ++v) {
      if (key == zw_vowel(v)) expected = "0 " + std::to_string(v + 1) + " 0";
    }
    if (key == "0") expected = std::to_string(kSilentInitial + 1) + " 0 0";
    if (expected.empty() && row_spelling(kInitialTable, key)) {
      expected = key;
      if (key.size() == 2 && key[1] == 'h' && key[0] != 'c') expected = key.substr(0, 1) + "'";
    }
    for (int t = 1; expected.empty() && t < kFinalCount; ++t) {
      if (spells(*lone, zw_final(t))) expected = "0 0 " + std::to_string(t);
    }
    // A lone jamo that spells none of the modern jamo has no text.
    const char* text = lone_jamo_text(key.c_str());
    if (expected.empty()) {
      EXPECT_EQ(text, nullptr) << key;
      continue;
    }
    ++modern;
    ASSERT_NE(text, nullptr) << key;
    EXPECT_EQ(text, expected) << key;
  }
  EXPECT_EQ(modern, 52);
}

// Every reading of modern parts is written as its canonical spelling is: in VX in the open
// bracket where the 2350 hold it, else in ZW in a bracket of its own. The spelling is put
// together from the records that the codes name, and looked up by the linear scan, apart
// from the tables the writer takes.
TEST(PutSyllable, WritesWhatTheSpellingGives) {
  const auto codes = [](JamoTableId table) {
    std::vector<std::uint32_t> list;
    for (std::size_t row = 0; records_of(table)[row].canonical != nullptr; ++row) {
      list.push_back(code_of(table, static_cast<int>(row)));
    }
    return list;
  };
  const auto canonical = [](std::uint32_t code) -> std::string {
    if (code == 0) return "";
    return records_of(static_cast<JamoTableId>(code / 32))[code % 32 - 1].canonical;
  };
  std::vector<std::uint32_t> initials = codes(JamoTableId::kInitial);
  initials.push_back(0);  // the silent initial
  std::vector<std::uint32_t> finals = codes(JamoTableId::kFinal);
  for (const std::uint32_t code : codes(JamoTableId::kDoubleFinal)) finals.push_back(code);
  finals.push_back(0);  // no final
  int held = 0;
  for (const std::uint32_t initial : initials) {
    for (const std::uint32_t vowel : codes(JamoTableId::kVowel)) {
      for (const std::uint32_t final : finals) {
        const std::string spelling = canonical(initial) + canonical(vowel) + canonical(final);
        const std::int16_t index = reference::find_syllable(spelling.c_str());
        const std::string expected =
            index >= 0 ? "[" + std::string(vx_spelling(index)) : "[" + spelling + "]";
        char buffer[64];
        Cursor cursor{buffer, 0, Cursor::kOpen, 72};
        Vx::put_syllable(cursor, initial, vowel, final);
        ASSERT_EQ(std::string(buffer, cursor.out), expected) << spelling;
        ASSERT_EQ(cursor.column, expected.size()) << spelling;
        ASSERT_EQ(cursor.in_bracket(), index >= 0) << spelling;
        EXPECT_EQ(Reading::of(0, initial, vowel, final).syllable_index(), index) << spelling;
        held += index >= 0;
      }
    }
  }
  EXPECT_GE(held, kSyllableCount);  // some syllables have more than one spelling's codes
}

// The reading of a syllable of the 2350, which the writer takes for a unit it is handed
// spelled out, is the reading of its spelling.
TEST(PutSyllable, TheReadingOfASyllableIsItsSpelling) {
  for (int i = 0; i < kSyllableCount; ++i) {
    const auto index = static_cast<std::int16_t>(i);
    const Reading reading = Reading::of_syllable(index);
    char spelling[20];
    reading.write_spelling(spelling);
    ASSERT_STREQ(spelling, zw_spelling(index)) << i;
    ASSERT_EQ(static_cast<std::size_t>(reading.consumed()), std::strlen(spelling)) << i;
    ASSERT_EQ(reading.syllable_index(), index) << spelling;
  }
}

}  // namespace
}  // namespace zwvx
