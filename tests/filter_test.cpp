#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "driver/filter.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

using Result = testing::FilterOutcome;
using testing::run_filter_on;

// A text that exercises every part of the filter, options lines included.
std::string mixed_text() {
  std::string text =
      "hangug mal\n   //capoff\nHAN KBS\n//capon\n//optthru\n//delim .\nhan.guk\n"
      "han [Some English\nstill english] guk\n*ch *0 <ks:b0a1> \x81\x82 AI\n\n"
      "//zwon= }}\n//zwoff {{\nhan {{no}} mal\n//optrm\n//foo\n";
  for (int i = 0; i < 40; ++i) text += "hangug-eo-neun " + std::to_string(i) + " annyeong\n";
  text += std::string(7997, 'a') + "\n" + std::string(300, 'k') + "\nlast line";
  return text;
}

// The output must not depend on how the input arrives: whole, a byte at a time, or in
// random small reads that split lines anywhere.
TEST(Filter, OutputDoesNotDependOnHowTheInputIsRead) {
  const std::string text = mixed_text();
  const Result whole = run_filter_on({"-debug2"}, text);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_FALSE(whole.out.empty());
  const std::size_t one[] = {1};
  const Result bytewise = run_filter_on({"-debug2"}, text, one);
  EXPECT_EQ(bytewise.out, whole.out);
  EXPECT_EQ(bytewise.err, whole.err);
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::size_t> chunks(64);
    for (auto& size : chunks) size = 1 + random() % (round % 2 ? 9 : 5000);
    const Result chunked = run_filter_on({"-debug2"}, text, chunks);
    ASSERT_EQ(chunked.out, whole.out) << "round " << round;
    ASSERT_EQ(chunked.err, whole.err) << "round " << round;
  }
}

// Every run of a filter starts afresh: nothing of one run leaks into the next.
TEST(Filter, RunsAreIndependent) {
  const Result first = run_filter_on({"-capoff", "-delim=x"}, "HANxguk\n");
  const Result second = run_filter_on({}, "HANxguk\n");
  EXPECT_EQ(first.out, "//capoff\n[han-guk]\n");
  EXPECT_EQ(second.out, "HANxguk\n");
}

TEST(Filter, EndsWithTheFatalMessageAfterTheOutputSoFar) {
  const Result result = run_filter_on({}, "han\n" + std::string(7998, 'a') + "\nguk\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "[han]\n");
  EXPECT_EQ(result.err, "line #2 too long\n");
}

TEST(Filter, LongestLines) {
  struct Case {
    std::string input;
    int status;
  };
  const Case cases[] = {
      {std::string(7997, '1') + "\n", 0}, {std::string(7998, '1') + "\n", 1},
      {std::string(7998, '1'), 0},        {std::string(7999, '1'), 1},
      {std::string(20000, '1'), 1},
  };
  for (const Case& c : cases) {
    const Result result = run_filter_on({"-silent"}, c.input);
    EXPECT_EQ(result.status, c.status) << c.input.size();
    EXPECT_EQ(result.err, c.status ? "line #1 too long\n" : "") << c.input.size();
  }
}

// Every keyword with random parameters, as an option line and on the command line. A
// parameter of 20 or more characters for a string keyword ends the run with its message;
// nothing else in an option line does, and an unrecognized command-line option ends it with
// the message for unknown options.
TEST(Filter, EveryKeywordWithRandomParameters) {
  const char* keywords[] = {
      "kw",    "jh",    "an",     "kh",      "capon", "capoff", "jnew", "dump",  "q",     "jold",
      "vtrig", "ntrig", "vvoice", "nvoice",  "norm",  "seox",   "dosv", "notra", "trans", "inzw",
      "outzw", "optrm", "optdft", "optthru", "delim", "nath",   "zwon", "zwoff", "kson",  "ksoff"};
  const std::string string_keywords = " zwon zwoff kson ksoff ";
  std::mt19937 random(17);
  const std::string alphabet = "=  \t-*[]<>{}:ak0@_\x81\xff";
  for (int round = 0; round < 3000; ++round) {
    const std::string keyword = keywords[random() % 30];
    std::string parameter;
    const int length = static_cast<int>(random() % 26);
    for (int i = 0; i < length; ++i) parameter += alphabet[random() % alphabet.size()];
    const std::string option = keyword + parameter;
    const bool is_string = string_keywords.find(" " + keyword + " ") != std::string::npos;

    // The parameter: after blanks, an optional "=" and blanks again, up to the next blank.
    std::size_t start = parameter.find_first_not_of(" \t");
    if (start != std::string::npos && parameter[start] == '=') {
      start = parameter.find_first_not_of(" \t", start + 1);
    }
    std::size_t value = 0;
    if (start != std::string::npos) {
      const std::size_t blank = parameter.find_first_of(" \t", start);
      value = (blank == std::string::npos ? parameter.size() : blank) - start;
    }
    const bool too_long = is_string && value >= 20;

    const Result inline_result = run_filter_on({}, "//" + option + "\nhan\n");
    EXPECT_EQ(inline_result.status, too_long ? 1 : 0) << option;
    if (too_long) {
      EXPECT_EQ(inline_result.err.rfind("line #00001, parameter too long: ", 0), 0u) << option;
    }
    const Result command_result = run_filter_on({("-" + option).c_str()}, "han\n");
    EXPECT_TRUE(command_result.status == 0 || command_result.status == 1) << option;
    if (command_result.status == 1 && !too_long) {
      EXPECT_TRUE(command_result.err.rfind("unknown or illegal option", 0) == 0 ||
                  command_result.err.rfind("MUVO/TELB: cannot accept both", 0) == 0)
          << option << ": " << command_result.err;
    }
  }
}

}  // namespace
}  // namespace zwvx
