/*
 * Runs option texts through OptionParser and compares what they leave behind with a fresh run's
 * values. Most tests build a Parser, feed it keywords or command options, and read the result back
 * in three ways: the changed fields as one string from changes(), the messages from the sink, and
 * the status and text of a ProgramExit where the option ends the run. Tables of cases carry most
 * of the rules, with a new Parser for each row so that no row sees the settings of another. The
 * last test covers free functions, which need no parser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/program_exit.hpp"
#include "options/option_parser.hpp"

namespace zwvx {
namespace {

// The fields that differ from a fresh run's, as "name=value" in record order.
std::string changes(const Settings& s, const RunState& state = {}) {
  // The reference values are default-constructed here, so a changed default goes unnoticed by this
  // function; the Settings test pins the defaults as literals for that reason.
  const Settings d;
  const RunState initial_state;
  std::string out;
  // The blank goes before every entry but the first, so the result has none at its ends and can be
  // compared whole with a table's string.
  const auto add = [&](const char* name, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += std::string(name) + "=" + value;
  };
  const auto flag = [&](const char* name, int value, int initial) {
    if (value != initial) add(name, std::to_string(value));
  };
  // Marks are compared as C strings, up to their terminating NUL; bytes left behind it do not
  // count as a change.
  const auto mark = [&](const char* name, const Mark& value, const Mark& initial) {
    if (std::string(value.data()) != initial.data())
      add(name, "'" + std::string(value.data()) + "'");
  };
  flag("translate", s.translate, d.translate);
  // This one value lives in RunState, not in Settings. A caller that passes only settings gets a
  // default state and so never sees it reported.
  flag("zw_active", state.zw_active, initial_state.zw_active);
  flag("pass_mode", s.pass_mode, d.pass_mode);
  if (s.delimiter != d.delimiter) add("delimiter", std::string("'") + s.delimiter + "'");
  if (s.nath_prefix != d.nath_prefix) add("nath_prefix", std::string("'") + s.nath_prefix + "'");
  flag("case_split", s.case_split, d.case_split);
  mark("zw_on_mark", s.zw_on_mark, d.zw_on_mark);
  mark("zw_off_mark", s.zw_off_mark, d.zw_off_mark);
  flag("archaic_letters", s.archaic_letters, d.archaic_letters);
  flag("case_split_given", s.case_split_given, d.case_split_given);
  flag("archaic_given", s.archaic_given, d.archaic_given);
  flag("norm_flag", s.norm_flag, d.norm_flag);
  flag("voice_flag", s.voice_flag, d.voice_flag);
  flag("dosv_flag", s.dosv_flag, d.dosv_flag);
  flag("kw_flag", s.kw_flag, d.kw_flag);
  flag("jh_flag", s.jh_flag, d.jh_flag);
  flag("an_flag", s.an_flag, d.an_flag);
  flag("kh_flag", s.kh_flag, d.kh_flag);
  flag("trig_flag", s.trig_flag, d.trig_flag);
  mark("ks_on_mark", s.ks_on_mark, d.ks_on_mark);
  mark("ks_off_mark", s.ks_off_mark, d.ks_off_mark);
  flag("ks_on_given", s.ks_on_given, d.ks_on_given);
  flag("ks_off_given", s.ks_off_given, d.ks_off_given);
  flag("jnew_flag", s.jnew_flag, d.jnew_flag);
  flag("dump_flag", s.dump_flag, d.dump_flag);
  flag("quiet", s.quiet, d.quiet);
  flag("output_enabled", s.output_enabled, d.output_enabled);
  return out;
}

// Members are initialized in the order they are declared, so the sink must stand before the buffer
// that writes to it, and all five before the parser that is built from them.
struct Parser {
  Settings settings;
  RunState state;
  DebugFlags debug;
  StringSink sink;
  OutputBuffer messages{sink};
  OptionParser options{settings, state, debug, messages};

  // Flushes first, because messages still held in the buffer would be absent from the sink's text.
  std::string text() {
    messages.flush();
    return sink.text();
  }
};

TEST(Settings, StartWithTheirInitialValues) {
  const Settings s;
  const RunState state;
  EXPECT_EQ(state.line_number, 0);
  EXPECT_EQ(state.zw_active, 1);
  EXPECT_EQ(s.delimiter, '-');
  EXPECT_EQ(s.nath_prefix, '*');
  EXPECT_STREQ(s.zw_on_mark.data(), "]");
  EXPECT_STREQ(s.zw_off_mark.data(), "[");
  EXPECT_EQ(s.case_split, 0);
  EXPECT_EQ(s.translate, 1);
  EXPECT_EQ(s.pass_mode, 1);
  EXPECT_EQ(s.output_enabled, 1);
  EXPECT_STREQ(s.ks_on_mark.data(), "");
  EXPECT_STREQ(s.ks_off_mark.data(), "");
  EXPECT_EQ(changes(s), "");
}

TEST(ParseKeyword, AppliesKeywordsAsCaseFoldedPrefixes) {
  // An empty changes string beside a true result means that the keyword is known but sets what is
  // already the default, as "trans" and "jold" do. With false it means that the text was refused
  // and nothing was touched.
  struct Case {
    const char* text;
    bool recognized;
    const char* changes;
  };
  // A text matches when it begins with a keyword, so "kwx" counts as "kw" but "capo" falls short
  // of "capon". One "=" and the blanks around it are skipped before a parameter: "zwon= <<  rest"
  // gives "<<", ending at the next blank. The delimiter is a single character, so "delim xyz"
  // gives 'x' and "delimiter" gives 'i', the character right after "delim"; with nothing there it
  // becomes a blank, whereas "nath" without a character is refused.
  const Case cases[] = {
      {"kw", true, "kw_flag=1"},
      {"kwx", true, "kw_flag=1"},
      {"jh", true, "jh_flag=1"},
      {"annotate", true, "an_flag=1 ks_on_mark='[:' ks_off_mark=':]'"},
      {"kh", true, "kh_flag=1 ks_on_mark='{' ks_off_mark='}'"},
      {"capon", true, "case_split=1 case_split_given=1"},
      {"CAPOFF", true, "case_split_given=1"},
      {"capo", false, ""},
      {"jnew", true, "jnew_flag=1"},
      {"dump", true, "dump_flag=1"},
      {"quiet", true, "quiet=1"},
      {"jold", true, ""},
      {"vtrig", true, "trig_flag=1"},
      {"ntrig", true, ""},
      {"vvoice", true, "voice_flag=1"},
      {"nvoice", true, ""},
      {"norm", true, "norm_flag=1"},
      {"seox", true, "archaic_letters=1 archaic_given=1"},
      {"dosv", true, "dosv_flag=1"},
      {"notrans", true, "translate=0"},
      {"trans", true, ""},
      {"outzw", true, "zw_active=0"},
      {"inzw", true, ""},
      {"optrm", true, "pass_mode=0"},
      {"optthru", true, "pass_mode=2"},
      {"optdft", true, ""},
      {"delim", true, "delimiter=' '"},
      {"delim -", true, ""},
      {"delim=-", true, ""},
      {"delim = -", true, ""},
      {"delim-", true, ""},
      {"delim=  x", true, "delimiter='x'"},
      {"delim xyz", true, "delimiter='x'"},
      {"delimiter", true, "delimiter='i'"},
      {"delim=", true, "delimiter=' '"},
      {"nath", false, ""},
      {"nath =", false, ""},
      {"nath+", true, "nath_prefix='+'"},
      {"zwon", true, "zw_on_mark=''"},
      {"zwon <<", true, "zw_on_mark='<<'"},
      {"zwon= <<  rest", true, "zw_on_mark='<<'"},
      {"zwonx", true, "zw_on_mark='x'"},
      {"zwoff =a b", true, "zw_off_mark='a'"},
      {"kson=<<", true, "ks_on_mark='<<' ks_on_given=1"},
      {"KSOFF Ab", true, "ks_off_mark='Ab' ks_off_given=1"},
      {"zwon 1234567890123456789", true, "zw_on_mark='1234567890123456789'"},
      {" capon", false, ""},
      {"foo", false, ""},
      {"?", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    Parser parser;
    EXPECT_EQ(parser.options.parse_keyword(c.text), c.recognized) << c.text;
    EXPECT_EQ(changes(parser.settings, parser.state), c.changes) << c.text;
  }
}

// Both keywords write the same pair of marks, so the order of the options decides which pair
// stays.
TEST(ParseKeyword, LaterOptionsReplaceEarlierOnes) {
  Parser parser;
  parser.options.parse_keyword("an");
  parser.options.parse_keyword("kh");
  EXPECT_STREQ(parser.settings.ks_on_mark.data(), "{");
  EXPECT_STREQ(parser.settings.ks_off_mark.data(), "}");
}

// The trace shows the parameter as parsed, without the "=" and blanks: "kson = {{" is traced as
// "{{". An empty parameter still gets its line, ending in the blank after the colon.
TEST(ParseKeyword, TracesStringParameters) {
  Parser parser;
  parser.debug.debug3 = 1;
  parser.options.parse_keyword("zwon");
  parser.options.parse_keyword("kson = {{");
  EXPECT_EQ(parser.text(), "debug3: //opt zwon: \ndebug3: //opt kson: {{\n");
}

// Twenty is the first length refused; the keyword table above accepts one of 19 characters.
TEST(ParseKeyword, RejectsParametersOfTwentyCharacters) {
  Parser parser;
  // The message carries the line number padded to five digits, so a nonzero one shows that it is
  // taken from the run's state.
  parser.state.line_number = 7;
  try {
    parser.options.parse_keyword("zwon= 12345678901234567890 x");
    FAIL() << "accepted a parameter of 20 characters";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.text,
              "line #00007, parameter too long: \"//opt zwon  12345678901234567890 x.. \"\n");
  }
}

// Unlike the keywords, "silent" and "debug" must match in case, and "silent" must match whole. A
// debug number may have blanks or a sign before it and text after it, so "debug+5x" means 5. The
// value 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits before the range
// check.
TEST(ParseCommandOption, KnowsUsageSilentAndDebug) {
  struct Case {
    const char* text;
    int status;           // -1: the run goes on
    const char* message;  // the text of the exit
    const char* changes;
  };
  const Case cases[] = {
      {"", -1, "", ""},
      {"silent", -1, "", "output_enabled=0"},
      {"Silent", 1, "unknown or illegal option \"Silent\"\n", ""},
      {"silently", 1, "unknown or illegal option \"silently\"\n", ""},
      {"debug1", -1, "", ""},
      {"debug 3", -1, "", ""},
      {"debug+5x", -1, "", ""},
      {"debug", 1, "-debug opt out of range\n", ""},
      {"debug9", 1, "-debug9 opt out of range\n", ""},
      {"debug-1", 1, "-debug-1 opt out of range\n", ""},
      {"debug99999999999999999999999", 1, "-debug99999999999999999999999 opt out of range\n", ""},
      {"debug4294967297", 1, "-debug4294967297 opt out of range\n", ""},
      {"DEBUG3", 1, "unknown or illegal option \"DEBUG3\"\n", ""},
      {"nath", 1, "unknown or illegal option \"nath\"\n", ""},
      {"capo", 1, "unknown or illegal option \"capo\"\n", ""},
      {"CAPOFF", -1, "", "case_split_given=1"},
      {"nvoice", -1, "", ""},
  };
  for (const Case& c : cases) {
    Parser parser;
    // Keeps this value unless an exit is caught, which is how a row with -1 checks that the run
    // goes on.
    int status = -1;
    std::string message;
    try {
      parser.options.parse_command_option(c.text);
    } catch (const ProgramExit& exit) {
      status = exit.status;
      message = exit.text;
    }
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
    // Checked after an exit too: a refused option must leave the settings as they were. Debug
    // levels are not among the fields compared, so their rows expect no change.
    EXPECT_EQ(changes(parser.settings, parser.state), c.changes) << c.text;
  }
  // Debug options add up: the second must not clear the first, nor may a level switch on the ones
  // below it.
  Parser parser;
  parser.options.parse_command_option("debug3");
  parser.options.parse_command_option("debug5");
  EXPECT_TRUE(parser.debug.debug3 && parser.debug.debug5);
  EXPECT_FALSE(parser.debug.debug1 || parser.debug.debug2 || parser.debug.debug4);
}

// Text after the question mark is ignored, and asking for usage is no error: the status is 0
// though the text goes to standard error.
TEST(ParseCommandOption, QuestionMarkEndsWithTheUsageText) {
  Parser parser;
  try {
    parser.options.parse_command_option("?x");
    FAIL() << "no usage";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.stream, ProgramExit::Stream::kStandardError);
    EXPECT_EQ(exit.text, usage_text());
  }
  const std::string usage = usage_text();
  // 46 is the length of the heading with its newline; the two have to change together.
  EXPECT_EQ(usage.substr(0, 46), "ZWVX .. ZW to VX translator - ed 1.41, 1996/6\n");
  EXPECT_TRUE(usage.ends_with("\n      //optrm            //option removed from output\n"));
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 15);
}

TEST(CheckKsOptions, PairsTheSiblingOptions) {
  struct Case {
    std::vector<const char*> options;
    const char* fatal;
    const char* warning;
    const char* changes;
  };
  // Either sibling satisfies //an or //kh, so {"an", "jh"} sets nothing more. With neither, //an
  // brings in //kw and //kh brings in //jh. For {"an", "kh"} only //kw is added, which then serves
  // //kh as well, while the marks are those of //kh, given last. Quiet drops the warning but not
  // the setting, and does not soften the clash of //kw with //jh.
  const Case cases[] = {
      {{"kw", "jh"}, "MUVO/TELB: cannot accept both //kw AND //jh\n", "", ""},
      {{"q", "kw", "jh"}, "MUVO/TELB: cannot accept both //kw AND //jh\n", "", ""},
      {{"an"},
       "",
       "MUVO/TELB: //kw is auto-set for //an\n",
       "kw_flag=1 an_flag=1 ks_on_mark='[:' ks_off_mark=':]'"},
      {{"an", "q"}, "", "", "kw_flag=1 an_flag=1 ks_on_mark='[:' ks_off_mark=':]' quiet=1"},
      {{"kh"},
       "",
       "MUVO/TELB: //jh is auto-set for //kh \n",
       "jh_flag=1 kh_flag=1 ks_on_mark='{' ks_off_mark='}'"},
      {{"an", "jh"}, "", "", "jh_flag=1 an_flag=1 ks_on_mark='[:' ks_off_mark=':]'"},
      {{"an", "kh"},
       "",
       "MUVO/TELB: //kw is auto-set for //an\n",
       "kw_flag=1 an_flag=1 kh_flag=1 ks_on_mark='{' ks_off_mark='}'"},
  };
  for (const Case& c : cases) {
    Parser parser;
    std::string fatal;
    // The check comes after all options are parsed, since a later one may supply the sibling.
    // Parsing stands outside the try block, so an exit there is not mistaken for the check's own.
    for (const char* option : c.options) parser.options.parse_command_option(option);
    try {
      parser.options.check_ks_options();
    } catch (const ProgramExit& exit) {
      fatal = exit.text;
    }
    EXPECT_EQ(fatal, c.fatal) << c.options[0];
    EXPECT_EQ(parser.text(), c.warning) << c.options[0];
    // Rows that end in a fatal message leave their changes column empty, because the flags already
    // set by parsing are not compared.
    if (fatal.empty()) {
      EXPECT_EQ(changes(parser.settings, parser.state), c.changes) << c.options[0];
    }
  }
}

// Being consumed is a separate question from being accepted by parse_keyword: "nath" without a
// character is refused there but consumed here, while "kw" is accepted there and passed on here.
// Case is folded, and a leading blank prevents a match, in both.
TEST(IsConsumedOption, KnowsTheOwnAndCommonKeywords) {
  for (const char* consumed :
       {"delim x", "capon", "CAPOFF", "nath", "zwon", "zwoff", "inzw", "outzw", "vvoice", "nvoice",
        "norm", "trans", "notra", "optdft", "dump", "q", "quiet", "Delimiter"}) {
    EXPECT_TRUE(is_consumed_option(consumed)) << consumed;
  }
  for (const char* passed : {"kw",    "jh",   "an",     "kh",    "jnew",    "jold",   "vtrig",
                             "ntrig", "seox", "dosv",   "optrm", "optthru", "kson x", "ksoff",
                             "foo",   "",     " capon", "?",     "silent",  "debug3"}) {
    EXPECT_FALSE(is_consumed_option(passed)) << passed;
  }
  // The span is the length before the first blank or tab, or zero for an empty text.
  EXPECT_EQ(span_to_blank("ab c"), 2u);
  EXPECT_EQ(span_to_blank("ab\tc"), 2u);
  EXPECT_EQ(span_to_blank(""), 0u);
}

}  // namespace
}  // namespace zwvx
