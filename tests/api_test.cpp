// The public face of the library: a converter gives what the program gives, whole or
// streamed however the text is cut, in several threads at once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/filter.hpp"
#include "test_support.hpp"
#include "zwvx/zwvx.hpp"

namespace zwvx {
namespace {

// What the program gives: output, messages, status.
Result program(const std::vector<std::string>& options, std::string_view text) {
  // The pointers borrow from the strings in `options`, which the caller keeps alive until the run
  // returns.
  std::vector<const char*> args;
  for (const std::string& option : options) args.push_back(option.c_str());
  testing::FilterOutcome outcome = testing::run_filter_on(std::move(args), text);
  return {std::move(outcome.out), std::move(outcome.err), outcome.status};
}

// Expectations rather than assertions, so a mismatch in the output still lets the messages and the
// status be compared.
void expect_same(const Result& actual, const Result& expected, const std::string& what) {
  EXPECT_EQ(actual.output, expected.output) << what;
  EXPECT_EQ(actual.errors, expected.errors) << what;
  EXPECT_EQ(actual.status, expected.status) << what;
}

// Shared by four tests and never changed, so the threads of the last one can read it without a
// lock.
const std::vector<std::vector<std::string>> kOptionSets = {
    {},
    {"-capoff", "-delim=."},
    {"-an", "-seox", "-outzw"},
    {"--hangul", "--width=20"},
    {"-debug1", "-debug2"},
    {"--jobs=3", "--block-size=64", "-zwon=", "-zwoff="},
    {"--to=zw"},
    {"--max-line=0", "--width=40", "--jobs=2", "--block-size=300"}};

// A line of words far longer than the line buffer, which the runs that take it cut in pieces.
std::string long_line() {
  // Each piece has 41 bytes, so 732 of them are joined: 731 give 29971, still under 30000, and one
  // more gives 30012. The short lines around it show whether the text before and after a cut line
  // comes through.
  std::string line;
  while (line.size() < 30000) line += "hangug mal-i [seoul-eun kheun] dosi-ida. ";
  return "han\n" + line + "\nguk\n";
}

// The option lines change settings partway through, so anything a converter kept from one run
// would show in its next. The text ends without a line end, which leaves the last line for the end
// of input to complete.
std::string mixed_text() {
  std::string text =
      "hangug mal [English] *k <ks:b0a1>\n//delim .\nhan.guk \xed\x95\x9c\xea\xb5\xad\n"
      "HAN KBS AI\n//optthru\n//foo\n\n";
  for (int i = 0; i < 200; ++i) text += "seoul-eun kheun dosi-ida " + std::to_string(i) + "\n";
  return text + "last line";
}

TEST(Converter, TranslatesAsTheProgramDoes) {
  const std::string texts[] = {mixed_text(), "", "han\n" + std::string(8000, 'a') + "\nguk\n",
                               "han\n//zwon " + std::string(30, 'z') + "\nguk\n", long_line()};
  for (const auto& options : kOptionSets) {
    // One converter takes all the texts in turn, so what an earlier text leaves behind, an error
    // included, would spoil a later comparison.
    Converter converter(options);
    for (const std::string& text : texts) {
      const Result expected = program(options, text);
      expect_same(converter.translate(text), expected, testing::printable(text.substr(0, 40)));
      // A converter starts every run afresh.
      expect_same(converter.translate(text), expected, "again");
      expect_same(zwvx::translate(text, options), expected, "the function");
    }
  }
}

TEST(Converter, StreamsGiveTheWholeTextsResultHoweverCut) {
  // The fixed seed gives the same cuts at every run, so a failing round can be repeated.
  std::mt19937 random(5);
  // Three of these texts end without a line end, so their last line is complete only once finish()
  // is called.
  const std::string texts[] = {mixed_text(),
                               "han\n" + std::string(9000, 'a') + "\nguk\n",
                               "han\n//zwon " + std::string(30, 'z') + "\nguk\n",
                               std::string(7998, 'k'),
                               long_line(),
                               long_line() + "han"};
  for (const auto& options : kOptionSets) {
    Converter converter(options);
    for (const std::string& text : texts) {
      const Result whole = converter.translate(text);
      for (int round = 0; round < 10; ++round) {
        std::string output;
        for (std::size_t at = 0; at < text.size();) {
          // Round 0 feeds single bytes, odd rounds 1 to 10 bytes and the other even rounds 1 to
          // 3000. The size is at least 1, so the loop advances; substr shortens the last piece
          // where it would pass the end.
          const std::size_t size = round == 0 ? 1 : 1 + random() % (round % 2 ? 10 : 3000);
          output += converter.feed(std::string_view(text).substr(at, size));
          at += size;
        }
        Result rest = converter.finish();
        // What feed() handed out comes first; finish() returns only the output still left, with
        // the messages and status of the whole run.
        rest.output = output + rest.output;
        expect_same(rest, whole, "round " + std::to_string(round));
      }
    }
  }
}

// Collects what it is given, in pieces; or fails at its second piece.
class Pieces final : public Output {
 public:
  explicit Pieces(bool fails = false) : fails_(fails) {}
  void write(std::string_view bytes) override {
    // A refused piece is not counted, so count_ stays at 1 and every later write fails too.
    if (fails_ && count_ == 1) throw std::runtime_error("the output failed");
    text += bytes;
    ++count_;
  }
  std::string text;

 private:
  bool fails_;
  int count_ = 0;
};

TEST(Converter, WritesToAnOutputOfTheCallers) {
  // About 313 kB, since the failing output below throws only at a second write: a text whose
  // output fitted in one piece would not reach it.
  std::string large;
  for (int i = 0; i < 12000; ++i) large += "hangug mal [English] " + std::to_string(i) + "\n";
  for (const auto& options : kOptionSets) {
    Converter converter(options);
    for (const std::string& text : {mixed_text(), large, "han\n" + std::string(9000, 'a')}) {
      const Result collected = converter.translate(text);
      Pieces output;
      const Result written = converter.translate(text, output);
      EXPECT_EQ(output.text, collected.output);
      // The bytes go to the caller's output alone, not into the result as well.
      EXPECT_EQ(written.output, "");
      EXPECT_EQ(written.errors, collected.errors);
      EXPECT_EQ(written.status, collected.status);
    }
    // An output that fails ends the run; the converter goes on with the next.
    Pieces failing(true);
    EXPECT_THROW(converter.translate(large, failing), std::runtime_error);
    EXPECT_EQ(converter.translate(large).output, program(options, large).output);
  }
}

TEST(Converter, RefusesWhatTheProgramRefuses) {
  const std::vector<std::string> refused[] = {
      {"-nosuch"}, {"file.txt"}, {"--jobs=x"}, {"--width=3"}, {"-kw", "-jh"}};
  for (const auto& options : refused) {
    const Result expected = program(options, "han\n");
    try {
      Converter converter(options);
      // Reached only if the constructor does not throw; without it, accepted options would pass
      // unnoticed.
      ADD_FAILURE() << options[0] << " was taken";
    } catch (const OptionError& error) {
      EXPECT_EQ(error.what(), expected.errors);
      EXPECT_EQ(error.status(), expected.status);
    }
  }
  // Help also arrives as an OptionError, but with status 0 and the text the program puts on its
  // standard output, not among its errors.
  try {
    Converter converter({"--help"});
    ADD_FAILURE() << "--help was taken";
  } catch (const OptionError& error) {
    EXPECT_EQ(error.what(), program({"--help"}, "").output);
    EXPECT_EQ(error.status(), 0);
  }
}

TEST(Converter, ConvertersRunInThreadsAtOnce) {
  const std::string text = mixed_text();
  std::vector<Result> expected;
  for (const auto& options : kOptionSets) expected.push_back(program(options, text));
  std::vector<std::thread> threads;
  // Two threads for each option set: with 8 sets, threads 0 and 8 both take set 0. The vector has
  // its full size before any thread starts and each thread writes only its own element, so no lock
  // is needed.
  std::vector<int> mismatches(kOptionSets.size() * 2, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      const std::size_t set = t % kOptionSets.size();
      Converter converter(kOptionSets[set]);
      for (int round = 0; round < 20; ++round) {
        const Result result = converter.translate(text);
        if (result.output != expected[set].output || result.errors != expected[set].errors) {
          ++mismatches[t];
        }
      }
    });
  }
  // All threads must be joined before the counts are read and before the locals they refer to go
  // away.
  for (std::thread& thread : threads) thread.join();
  for (const int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zwvx
