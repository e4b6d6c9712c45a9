#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "reference.hpp"
#include "scan/line_scanner.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

using testing::Pipeline;
using testing::printable;

struct ScanCase {
  const char* name;
  std::string input;
  std::string expected;
};

void expect_lines(Pipeline& pipeline, const ScanCase& c) {
  EXPECT_EQ(pipeline.line(c.input), c.expected) << c.name << ": " << printable(c.input);
}

TEST(ScanLine, CutsLinesIntoUnits) {
  const ScanCase cases[] = {
      {"syllables and a blank", "hangug mal", "[han-guk] [mal]\n"},
      {"one delimiter consumed", "han-guk", "[han-guk]\n"},
      {"a run after the delimiter", "hanguk-xq", "[han-guk]xq\n"},
      {"an unreadable word as it stands", "hanxq", "hanxq\n"},
      {"the ZW-off mark in a word", "han[abc", "[han]abc\n"},
      {"capitals: abbreviations", "KBS HAN OKAY HANguk", "KBS HAN OKAY HANguk\n"},
      {"capitals: vowels", "AI AIga", "[a-i] [a-i-ga]\n"},
      {"one capital starts a syllable", "Seoul HanGuk", "[seo-ul] [han-guk]\n"},
      {"a capital after the initial", "hAN", "hAN\n"},
      {"nathsori", "*ch", "[ch]\n"},
      {"a prefix before a nathsori", "**ch", "*[ch]\n"},
      {"a prefix at the end", "ha*", "[ha]*\n"},
      {"ks escape", "<ks:b0a1>han", "<ks:b0a1>[han]\n"},
      {"no ks escape", "<ks:zz>", "<ks:zz>\n"},
      {"a ks escape takes nine bytes", "<ks:1 2>han", "<ks:1 2>h[an]\n"},
      {"a ks escape is cut at the line end", "<ks:b0a", "<ks:b0a\n"},
      {"a lead byte takes the next byte", "\x81han", "\x81h[an]\n"},
      {"a lead byte at the end", "han\xe0", "[han]\xe0\n"},
      {"bytes 0xA0 to 0xDF are single", "\xb0\xa1han", "\xb0\xa1[han]\n"},
      {"a lead byte takes a mark with it", "\x81[han", "\x81[[han]\n"},
      {"a NUL is a single character", std::string("han\0guk", 7),
       std::string("[han]\0[guk]\n", 12)},
  };
  for (const ScanCase& c : cases) {
    Pipeline pipeline;
    expect_lines(pipeline, c);
  }
}

TEST(ScanLine, MarksCarryTheZwStateAcrossLines) {
  Pipeline pipeline;
  EXPECT_EQ(pipeline.line("]abc["), "]abc\n");
  EXPECT_FALSE(pipeline.state.zw_active);
  EXPECT_EQ(pipeline.line("han guk"), "han guk\n");
  EXPECT_EQ(pipeline.line("abc]def"), "abcdef\n");
  EXPECT_TRUE(pipeline.state.zw_active);
  EXPECT_EQ(pipeline.line("mal"), "[mal]\n");
  // Untranslated lines leave the state alone and go out as they are.
  EXPECT_EQ(pipeline.line("[han", false), "[han\n");
  EXPECT_TRUE(pipeline.state.zw_active);
}

// Lines under settings that change what begins a unit: the marks, the delimiter, case
// splitting.
TEST(ScanLine, FollowsTheSettings) {
  struct Case {
    const char* name;
    void (*set)(Settings&);
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"marks of several characters",
       [](Settings& s) {
         s.zw_off_mark = make_mark("<<");
         s.zw_on_mark = make_mark(">>");
       },
       "han <<guk>> guk [x] <", "[han] guk [guk] [x] <\n"},
      // An empty ZW-off mark ends ZW text wherever it begins; ZW-on marks are consumed.
      {"an empty ZW-off mark", [](Settings& s) { s.zw_off_mark = make_mark(""); }, "han ]guk",
       "han guk\n"},
      // An empty ZW-on mark ends a passage at once; ZW-off marks are consumed.
      {"an empty ZW-on mark", [](Settings& s) { s.zw_on_mark = make_mark(""); }, "han [guk",
       "[han] [guk]\n"},
      // Both empty: neither matches again where one has just switched, so the scanner moves
      // on, switching at every other position.
      {"both marks empty",
       [](Settings& s) {
         s.zw_on_mark = make_mark("");
         s.zw_off_mark = make_mark("");
       },
       "han guk", "h[an] [guk]\n"},
      {"a blank as the delimiter", [](Settings& s) { s.delimiter = ' '; }, "han guk",
       "[han-guk]\n"},
      {"a letter as the delimiter", [](Settings& s) { s.delimiter = 'x'; }, "kaxka", "[ga-ga]\n"},
      {"case splitting off", [](Settings& s) { s.case_split = 0; }, "HAN KBS", "[han] KBS\n"},
  };
  for (const Case& c : cases) {
    Pipeline pipeline;
    c.set(pipeline.settings);
    EXPECT_EQ(pipeline.line(c.input), c.expected) << c.name;
  }
}

// The ks escape test against the C library's conversion over the whole rest of the line.
TEST(IsKsEscape, AgreesWithTheConversionOnTheWholeText) {
  const char* texts[] = {"<ks:b0a1>", "<ks:b0a1",     "<ks:b0",     "<ks:",           "<ks:b",
                         "<ks:b0 a1", "<ks: b0  a1>", "<ks:\tb\n0", "<ks:0x1",        "<ks:0x12",
                         "<ks:+1-2",  "<ks:--",       "<ks:- 1",    "<ks:1 \v\f\r 2", "<ks:zz>",
                         "<ks:1z",    "<ks:12345",    "<kS:b0a1>",  "<ks:0X0x"};
  for (const char* text : texts) {
    unsigned a = 0;
    unsigned b = 0;
    const bool expected = std::sscanf(text, "<ks:%02x%02x>", &a, &b) == 2;
    EXPECT_EQ(is_ks_escape(text, text + std::strlen(text)), expected) << printable(text);
  }
  std::mt19937 random(11);
  const char alphabet[] = "0123456789abcdefABCDEFxX+- \t\n\v\f\r<>:ksz";
  for (int round = 0; round < 200000; ++round) {
    std::string text = "<ks:";
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    unsigned a = 0;
    unsigned b = 0;
    const bool expected = std::sscanf(text.c_str(), "<ks:%02x%02x>", &a, &b) == 2;
    ASSERT_EQ(is_ks_escape(text.c_str(), text.c_str() + text.size()), expected) << printable(text);
  }
  // Blanks before a number may be many.
  const std::string spaced =
      "<ks:" + std::string(5000, ' ') + "b0" + std::string(2000, '\n') + "a1";
  EXPECT_TRUE(is_ks_escape(spaced.c_str(), spaced.c_str() + spaced.size()));
}

TEST(ByteHelpers, LeadBytesAndRuns) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool lead = (byte >= 0x80 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    EXPECT_EQ(is_lead_byte(static_cast<unsigned char>(byte)), lead) << byte;
  }
  Settings settings;
  EXPECT_EQ(letter_run("hanGuk-x", settings), 6u);
  EXPECT_EQ(letter_run("han@", settings), 3u);
  EXPECT_EQ(letter_run("\xc1"
                       "a",
                       settings),
            0u);
  settings.delimiter = 'g';
  EXPECT_EQ(letter_run("hangug", settings), 3u);
  EXPECT_EQ(capital_run("KBSa"), 3u);
  EXPECT_EQ(capital_run("kBS"), 0u);
  EXPECT_EQ(capital_run("KBSa", 2), 2u);
}

// Whole lines through the fast scanner and through the documented procedure, each into a
// writer of its own: the output must be the same. The lines mix everything the scanner
// decides between, under random settings, and the line breaks among them.
TEST(ScanLine, AgreesWithTheDocumentedProcedure) {
  const char* pieces[] = {"han", "guk",   "ka",   "kak",       "ng",      "i",    "a",    "eui",
                          "woe", "Seoul", "AI",   "KBS",       "OKAY",    "AIga", "HAN",  "hAn",
                          "-",   "--",    " ",    "*",         "*ch",     "*0",   "*_ps", "@",
                          "s@",  "x",     "q",    "<ks:b0a1>", "<ks:1 2", "<ks:", "[",    "]",
                          "<<",  ">>",    "\x81", "\xe0",      "\xb0",    "1",    ".",    "\t",
                          "kk",  "yoi",   "ans",  "zas",       "gnas",    "K",    "k_"};
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    Settings settings;
    settings.case_split = random() % 4 != 0;
    settings.archaic_letters = random() % 3 == 0;
    const char delimiters[] = {'-', '-', '-', 'x', 'k', ' ', '*'};
    settings.delimiter = delimiters[random() % sizeof delimiters];
    const char prefixes[] = {'*', '*', '*', 'k', 'A', '-'};
    settings.nath_prefix = prefixes[random() % sizeof prefixes];
    const char* marks[] = {"[", "]", "<<", ">>", "", "k", "a"};
    settings.zw_off_mark = make_mark(marks[random() % 7 == 0 ? 2 + random() % 5 : 0]);
    settings.zw_on_mark = make_mark(marks[random() % 7 == 0 ? 2 + random() % 5 : 1]);
    RunState state;
    state.zw_active = random() % 5 != 0;

    // Every fourth line takes up to 60 pieces, so that many are broken at column 72.
    std::string line;
    const int count = static_cast<int>(random() % (round % 4 == 0 ? 60 : 10));
    for (int i = 0; i < count; ++i) line += pieces[random() % (sizeof pieces / sizeof *pieces)];

    Pipeline fast;
    fast.settings = settings;
    fast.state = state;
    const std::string fast_output = fast.line(line);

    Pipeline slow;
    slow.settings = settings;
    slow.state = state;
    reference::scan_line(line.c_str(), static_cast<int>(line.size()), true, slow.settings,
                         slow.state, slow.writer);
    const std::string slow_output = slow.take_output();

    ASSERT_EQ(fast_output, slow_output)
        << printable(line) << " case_split " << int(settings.case_split) << " archaic "
        << int(settings.archaic_letters) << " delimiter '" << settings.delimiter << "' prefix '"
        << settings.nath_prefix << "' off '" << settings.zw_off_mark.data() << "' on '"
        << settings.zw_on_mark.data() << "'";
    ASSERT_EQ(fast.state.zw_active, slow.state.zw_active) << printable(line);
  }
}

// A word read forwards is written as it is read, with the plain bytes around it. Where it
// then does not read so (the look-ahead would go back, or it holds more syllables than are
// read at once), what was written of it is left out, also across a line break, and it is
// read syllable by syllable: the output is the documented procedure's. The same with an
// output buffer too small to hold the most a word may take unflushed (the writer needs
// room for a unit), and with one that is nearly full when a word begins.
TEST(ScanLine, TakesBackAWordThatDoesNotReadForwards) {
  std::string long_word;
  for (int i = 0; i < 40; ++i) long_word += "han";
  const std::string lines[] = {
      "hanguxq",
      "hangukaxq ka",
      "kakakakakakakakakx",
      long_word,
      long_word + "-xq",
      std::string(60, ' ') + "hangukhangukxq hanguk",
      "han " + long_word + " guk",
      "hanguk, ka. hanguk, ka. hanguk, ka. hanguk, ka. hanguk, ka. hanguk, ka. hangukxq, ka.",
  };
  for (const std::size_t capacity :
       {std::size_t{100}, std::size_t{250}, std::size_t{1100}, std::size_t{65536}}) {
    for (const std::string& line : lines) {
      StringSink sink;
      OutputBuffer out(sink, capacity);
      OutputBuffer err(sink);
      Settings settings;
      settings.case_split = 1;
      RunState state;
      DebugFlags debug;
      SyllableReader reader(settings, debug, err);
      OutputWriter<Vx> writer(settings, debug, out, err);
      LineScanner<Vx> scanner(settings, state, debug, reader, writer);
      // Fill the buffer to a different point before each line.
      for (int round = 0; round < 40; ++round) {
        scanner.scan_line(line.c_str(), line.size(), true);
      }
      out.flush();

      Pipeline slow;
      for (int round = 0; round < 40; ++round) {
        reference::scan_line(line.c_str(), static_cast<int>(line.size()), true, slow.settings,
                             slow.state, slow.writer);
      }
      ASSERT_EQ(sink.text(), slow.take_output()) << "capacity " << capacity << ": " << line;
    }
  }
}

}  // namespace
}  // namespace zwvx
