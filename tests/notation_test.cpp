// The three notations of --to: Hangul script and canonical ZW read back as what they were
// written from, over every syllable, and the units around them stay as they are.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "driver/filter.hpp"
#include "hangul/jamo.hpp"
#include "hangul/script.hpp"
#include "reference.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

using RunResult = testing::FilterOutcome;

std::string run(std::vector<const char*> args, const std::string& input) {
  const RunResult result = testing::run_filter_on(std::move(args), input);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

std::string utf8_of(char32_t code_point) {
  char text[4];
  return {text, put_utf8(code_point, text)};
}

std::string nfc(const std::string& text) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  EXPECT_GE(size, 0) << "not UTF-8: " << testing::printable(text);
  std::string result(reinterpret_cast<const char*>(composed), size < 0 ? 0 : size);
  std::free(composed);
  return result;
}

// Where two long texts differ, with a little of each around it, rather than both whole.
std::string difference(const std::string& expected, const std::string& got) {
  const auto at = static_cast<std::size_t>(
      std::mismatch(expected.begin(), expected.end(), got.begin(), got.end()).first -
      expected.begin());
  const std::size_t from = at < 30 ? 0 : at - 30;
  return "at byte " + std::to_string(at) + ": expected " +
         testing::printable(expected.substr(from, 60)) + "\n  got " +
         testing::printable(got.substr(from, 60));
}

// Lines of Hangul words made of every one of the 11172 syllables, in a random order, between
// blanks and punctuation.
std::string every_syllable_in_words(std::mt19937& random) {
  std::vector<int> combinations(kCombinationCount);
  std::iota(combinations.begin(), combinations.end(), 0);
  std::shuffle(combinations.begin(), combinations.end(), random);
  const char* const between[] = {" ", "  ", ", ", ". ", " (1) ", "? ", "\t"};
  std::string text;
  std::size_t words_on_line = 0;
  std::size_t line_words = 1 + random() % 40;
  for (std::size_t i = 0; i < combinations.size();) {
    const std::size_t count = 1 + random() % 6;
    for (std::size_t k = 0; k < count && i < combinations.size(); ++k, ++i) {
      text += utf8_of(static_cast<char32_t>(0xAC00 + combinations[i]));
    }
    if (++words_on_line == line_words) {
      text += '\n';
      words_on_line = 0;
      line_words = 1 + random() % 40;
    } else {
      text += between[random() % std::size(between)];
    }
  }
  return text + '\n';
}

TEST(Notations, EverySyllableRoundTripsThroughZw) {
  std::mt19937 random(31);
  for (int round = 0; round < 4; ++round) {
    const std::string hangul = every_syllable_in_words(random);
    const std::string zw = run({"--hangul", "--to=zw"}, hangul);
    EXPECT_EQ(zw.find_first_of("\xEA\xEB\xEC\xED"), std::string::npos) << "a syllable left";
    const std::string back = run({"--to=hangul"}, zw);
    ASSERT_TRUE(back == hangul) << "round " << round << ", " << difference(hangul, back);
    // The ZW of the writer, through Hangul, is itself again; Hangul in, Hangul out.
    const std::string again = run({"--hangul", "--to=zw"}, back);
    EXPECT_TRUE(again == zw) << difference(zw, again);
    const std::string same = run({"--hangul", "--to=hangul"}, hangul);
    EXPECT_TRUE(same == nfc(hangul)) << difference(nfc(hangul), same);
  }
}

TEST(Notations, ZwIsWrittenWithDelimitersOnlyWhereNeeded) {
  const struct {
    const char* input;
    const char* zw;
  } cases[] = {
      {"hangug mal\n", "hankuk mal\n"},  // canonical spellings; the word as one
      {"han-guk annyeong\n", "hankuk annyeong\n"},
      {"kang-i kangi\n", "kang-i kanki\n"},  // the delimiter where the look-ahead would cut
      {"han-a hana\n", "han-a hana\n"},
      {"o-e oe wo-e\n", "o-e oe wo-e\n"},            // vowels that would read as one
      {"kak-ha\n", "kak-ha\n"},                      // "kh" is one initial
      {"hanguk-xq han--x\n", "hankuk-xq han--x\n"},  // a letter run, a delimiter after a unit
      {"*k-ha *kha\n", "*k-ha *kha\n"},              // a nathsori, as the nathsori reader reads it
      {"Seoul KBS AI\n", "seoul KBS ai\n"},
      {"hweo <ks:b0a1>\n", "hwo <ks:b0a1>\n"},       // an alternate; an escape stays as it is
      {"han [English] guk\n", "han English kuk\n"},  // the marks dropped, as in VX
  };
  for (const auto& c : cases) {
    const std::string zw = run({"--to=zw"}, c.input);
    EXPECT_EQ(zw, c.zw) << c.input;
    if (std::string(c.input).find('[') == std::string::npos) {
      EXPECT_EQ(run({}, zw), run({}, c.input)) << c.input << " does not read back";
    }
  }
}

TEST(Notations, HangulScriptOfEachKind) {
  const struct {
    const char* args;
    const char* input;
    const char* hangul;
  } cases[] = {
      {"", "hangug mal\n", "\xED\x95\x9C\xEA\xB5\xAD \xEB\xA7\x90\n"},     // 한국 말
      {"", "ttom\n", "\xEB\x98\xA0\n"},                                    // 똠, not of the 2350
      {"", "*k *ae *0\n", "\xE3\x84\xB1 \xE3\x85\x90 \xE3\x85\x87\n"},     // ㄱ ㅐ ㅇ
      {"", "<ks:b0a1> <ks:a1a1>\n", "\xEA\xB0\x80 <ks:a1a1>\n"},           // 가, and no syllable
      {"-seox", "z@\n", "\xE1\x85\x80\xE1\x86\x9E\n"},                     // ᅀ ᆞ
      {"-seox", "kaz\n", "\xEA\xB0\x80\xE1\x87\xAB\n"},                    // 가 ᇫ: NFC
      {"-seox", "*@ *_ps\n", "\xE3\x86\x8D [*_ps]\n"},                     // ㆍ, a connector
      {"", "han [English] guk\n", "\xED\x95\x9C English \xEA\xB5\xAD\n"},  // 한 English 국
  };
  for (const auto& c : cases) {
    std::vector<const char*> args = {"--to=hangul"};
    if (*c.args != '\0') args.push_back(c.args);
    const std::string hangul = run(args, c.input);
    const std::string echo = *c.args != '\0' ? "//seox\n" : "";
    EXPECT_EQ(hangul, echo + c.hangul) << c.input;
    EXPECT_EQ(nfc(hangul), hangul) << c.input;
  }
}

TEST(Notations, EveryArchaicPartHasItsJamo) {
  // Each archaic initial, vowel and final once, with modern parts around it: NFC, and
  // conjoining jamo of the names' places (an initial's in U+1100 to U+115F, ...).
  const std::string text = "gna pta psa ska sta spa sja za k@ kyoi kyui k@i kans kams kaz kangs\n";
  const std::string hangul = run({"--to=hangul", "-seox"}, text);
  EXPECT_EQ(nfc(hangul), hangul);
  for (const char32_t jamo : kArchaicInitialJamo) EXPECT_LT(jamo, 0x1160u);
  for (const char32_t jamo : kArchaicVowelJamo) EXPECT_TRUE(jamo >= 0x1160 && jamo < 0x11A8);
  for (const char32_t jamo : kArchaicFinalJamo) EXPECT_GE(jamo, 0x11A8u);
  for (const auto& jamos :
       {std::vector<char32_t>(kArchaicInitialJamo.begin(), kArchaicInitialJamo.end()),
        std::vector<char32_t>(kArchaicVowelJamo.begin(), kArchaicVowelJamo.end()),
        std::vector<char32_t>(kArchaicFinalJamo.begin(), kArchaicFinalJamo.end())}) {
    for (const char32_t jamo : jamos) {
      EXPECT_NE(hangul.find(utf8_of(jamo)), std::string::npos)
          << std::hex << static_cast<std::uint32_t>(jamo);
    }
  }
  // Every lone letter is its compatibility jamo, which folds (NFKC) to the conjoining jamo
  // of the initial, vowel or final the same spelling names.
  for (std::size_t row = 0; row < kLoneJamoLetters.size(); ++row) {
    const std::string nathsori = std::string("*") + kLoneJamoTable[row].canonical + "\n";
    const std::string letter = run({"--to=hangul", "-seox"}, nathsori);
    EXPECT_EQ(letter, "//seox\n" + utf8_of(kLoneJamoLetters[row]) + "\n") << nathsori;
  }
  EXPECT_EQ(run({"--to=hangul"}, "*k *a\n"), "\xE3\x84\xB1 \xE3\x85\x8F\n");  // ㄱ ㅏ
}

TEST(Notations, WidthCountsTerminalColumnsAndIsOffByDefault) {
  std::string word;
  for (int i = 0; i < 50; ++i) word += "han";
  const std::string line = word + " " + word + "\n";
  // One output line for each input line by default.
  const std::string whole = run({"--to=hangul"}, line);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 1);
  const std::string zw = run({"--to=zw"}, line);
  EXPECT_EQ(std::count(zw.begin(), zw.end(), '\n'), 1);
  // With a width, a break before the syllable that would pass it: 한 takes two columns.
  const std::string broken =
      run({"--to=hangul", "--width=20"}, "hanhanhanhanhanhanhanhanhanhanhan\n");
  const std::string han = "\xED\x95\x9C";
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += han;
  EXPECT_EQ(broken, ten + "\\\n" + han + "\n");
  // ZW breaks before a word, which a break inside would cut in two.
  EXPECT_EQ(run({"--to=zw", "--width=12"}, "hanguk hanguk hanguk\n"),
            "hankuk \\\nhankuk \\\nhankuk\n");
}

// Words of one to eight syllables, some wider than any of the widths below, and blanks
// between them, one or two: at every width no line holds only its break (or blanks and its
// break), and in Hangul script and ZW, which break before a word or a syllable, the line
// joined at its breaks is the line unbroken, so that a word wider than the line stands
// whole on a line of its own.
TEST(Notations, NoLineHoldsOnlyItsBreak) {
  static const char* const kSyllables[] = {"tae", "han", "min",  "kuk",
                                           "seo", "ul",  "kwan", "ppyam"};
  std::mt19937 random(11);
  std::string text;
  for (int line = 0; line < 20; ++line) {
    for (int word = 0; word < 12; ++word) {
      const int count = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < count; ++i) text += kSyllables[random() % std::size(kSyllables)];
      text += random() % 5 == 0 ? "  " : " ";
    }
    text += "\n";
  }
  for (const char* to : {"--to=vx", "--to=hangul", "--to=zw"}) {
    const std::string unbroken = run({to, "--width=0"}, text);
    for (int width = 10; width <= 80; ++width) {
      const std::string width_option = "--width=" + std::to_string(width);
      const std::string broken = run({to, width_option.c_str()}, text);
      std::size_t start = 0;
      while (start < broken.size()) {
        const std::size_t end = broken.find('\n', start);
        const std::string line = broken.substr(start, end - start);
        ASSERT_FALSE(line.find_first_not_of(' ') == line.size() - 1 && line.back() == '\\')
            << to << " " << width_option << ": a line of its break alone";
        start = end + 1;
      }
      if (std::string(to) == "--to=vx") continue;
      std::string joined = broken;
      for (std::size_t at; (at = joined.find("\\\n")) != std::string::npos;) joined.erase(at, 2);
      ASSERT_EQ(joined, unbroken) << to << " " << width_option;
    }
  }
}

TEST(Notations, OptionLinesMarksAndMessagesAreAsInVx) {
  const std::string text = "//capoff\nHAN [KBS] guk\n//optthru\n//delim=.\nkang.i\n";
  EXPECT_EQ(run({"--to=zw"}, text), "han KBS kuk\n//optthru\n//delim=.\nkang.i\n");
  EXPECT_EQ(run({"--to=hangul"}, "[off\nstill off] han\n"), "off\nstill off \xED\x95\x9C\n");
  const RunResult refused = testing::run_filter_on({"--to=braille"}, "han\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "zwvx: --to=braille: the notation must be vx, hangul or zw\n");
  // Under VX's limit, a line too long ends the run as in VX, after what came before it; a
  // run in Hangul script or ZW takes any line unless a limit is given.
  const std::string long_line = "han\n" + std::string(9000, '9') + "\n";
  const RunResult too_long = testing::run_filter_on({"--to=zw", "--max-line=7997"}, long_line);
  const RunResult too_long_vx = testing::run_filter_on({}, long_line);
  EXPECT_EQ(too_long.status, too_long_vx.status);
  EXPECT_EQ(too_long.err, too_long_vx.err);
  EXPECT_EQ(too_long.out, "han\n");
  const RunResult taken = testing::run_filter_on({"--to=hangul"}, long_line);
  EXPECT_EQ(taken.status, 0);
  EXPECT_EQ(taken.out, "\xED\x95\x9C\n" + std::string(9000, '9') + "\n");
}

// ZW text of every kind of unit, read back in any notation, gives what the text gives:
// syllables, nathsoris, capitals, delimiters doubled and at a word's edges, option lines
// that change the delimiter and case splitting (copied, so that the reader of the output
// takes them too).
TEST(Notations, RandomTextReadsBackAsItself) {
  std::mt19937 random(32);
  const char* const pieces[] = {"a",  "e",  "i",  "o", "u",  "k",  "n",  "g",  "h",  "s",
                                "t",  "m",  "p",  "r", "l",  "y",  "w",  "j",  "ch", "ng",
                                "eo", "eu", "ae", "-", "--", " ",  "*",  "A",  "K",  "S",
                                ".",  "x",  "@",  "0", "kk", "ss", "ss", "wa", "yo", "lk"};
  const char* const option_lines[] = {"//delim=.\n", "//delim=-\n", "//capoff\n", "//capon\n"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      if (random() % 5 == 0) text += option_lines[random() % std::size(option_lines)];
      const int count = static_cast<int>(random() % 60);
      for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
      text += '\n';
    }
    const std::string vx = run({"-optthru"}, text);
    const std::string zw = run({"-optthru", "--to=zw"}, text);
    ASSERT_EQ(run({"-optthru"}, zw), vx)
        << "ZW: " << testing::printable(text) << "\nas " << testing::printable(zw);
    EXPECT_EQ(run({"-optthru", "--to=zw"}, zw), zw) << testing::printable(text);
  }
}

}  // namespace
}  // namespace zwvx
