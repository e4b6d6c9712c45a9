// A run on several jobs against the serial run: random texts whose passages, option lines
// and endings fall anywhere among small blocks, read in random pieces from an input that is
// not always ready, give the same bytes, messages and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "driver/filter.hpp"
#include "reference.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

// Serves a string in the given pieces, and is ready for a read only now and then, as a pipe
// whose writer is slower than the filter.
class HesitantSource final : public InputSource {
 public:
  HesitantSource(std::string_view text, std::span<const std::size_t> chunks, unsigned seed)
      : source_(text, chunks), random_(seed) {}
  std::size_t read(char* buffer, std::size_t size) override { return source_.read(buffer, size); }
  bool ready() override { return random_() % 3 != 0; }

 private:
  StringSource source_;
  std::mt19937 random_;
};

// Serves a string in pieces, then fails, as a disk that fails in the middle of a file.
class FailingSource final : public InputSource {
 public:
  explicit FailingSource(std::string_view text) : text_(text) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (text_.empty()) throw ProgramExit{1, "zwvx: read error: Input/output error\n"};
    const std::size_t n = std::min<std::size_t>({size, text_.size(), 1000});
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
};

struct Result {
  std::string out;
  std::string err;
  int status;
  BlockCounts counts;
};

Result run(std::vector<const char*> args, InputSource& input) {
  args.insert(args.begin(), "zwvx");
  StringSink out;
  StringSink err;
  Filter filter(out, err);
  BlockCounts counts;
  testing::Probe::count_blocks(filter, &counts);
  // As run_filter ends a run: the output so far, then the message.
  int status = 0;
  std::string message;
  try {
    filter.run(static_cast<int>(args.size()), args.data(), input);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    message = exit.text;
  }
  filter.out().flush();
  filter.err().append(message);
  filter.err().flush();
  return {out.text(), err.text(), status, counts};
}

// Lines of ZW text with marks that open a passage on one line and close it lines later,
// option lines of every kind that carries over (some after blanks, some that only look like
// one), NULs and double-byte characters, and rarely
// a line too long or a fatal option line.
std::string random_text(std::mt19937& random) {
  static const char* const kPieces[] = {
      "hangug", "mal",     " ",  "dosi-ida", "[",     "]", "KBS", "*k",   "<ks:b0a1>", "\x81[", "x",
      "q",      "han.guk", "\0", "\t",       "Seoul", "{", "}",   "a//b", "/",         "//"};
  static const char* const kOptionLines[] = {
      "//outzw",     "//inzw",    "//delim .", "//delim",  "//zwoff x", "//zwon q", "//zwon=",
      "//zwoff",     "//zwon ]",  "//zwoff [", "//capoff", "//capon",   "//notra",  "//trans",
      "//optthru",   "//optrm",   "//optdft",  "//seox",   "//nath k",  "//foo",    " //outzw",
      "\t //capoff", "/ /capoff", "x//capoff", "a //seox"};
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 60);
  for (int line = 0; line < lines; ++line) {
    const auto kind = random() % 100;
    if (kind < 20) {
      text += kOptionLines[random() % std::size(kOptionLines)];
    } else if (kind == 20) {
      text += " //zwon " + std::string(25, 'z');  // fatal
    } else if (kind == 21 && random() % 4 == 0) {
      text += std::string(8000, 'a');  // too long
    } else {
      const int pieces = static_cast<int>(random() % 12);
      for (int i = 0; i < pieces; ++i) {
        const std::string piece = kPieces[random() % std::size(kPieces)];
        text += piece.empty() ? std::string(1, '\0') : piece;
      }
    }
    if (line + 1 < lines || random() % 2) text += '\n';
  }
  return text;
}

TEST(BlockRun, RandomTextsGiveTheSerialRunsBytes) {
  std::mt19937 random(11);
  const char* const option_sets[][2] = {
      {"-capon", "-inzw"},    {"-zwon=", "-zwoff="}, {"-zwon=q", "-zwoff=x"},
      {"-outzw", "-delim=x"}, {"-optthru", "-an"},   {"-debug1", "-capoff"}};  // the count of lines
  std::uint64_t translated_again = 0;
  std::uint64_t by_jobs = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string text = random_text(random);
    const auto& options = option_sets[round % std::size(option_sets)];
    std::vector<std::size_t> chunks(16);
    for (auto& size : chunks) size = 1 + random() % 200;

    StringSource whole(text);
    const Result serial = run({options[0], options[1], "--jobs=1"}, whole);
    const std::string block_size = "--block-size=" + std::to_string(1 + random() % 64);
    HesitantSource pieces(text, chunks, static_cast<unsigned>(round));
    const Result blocks = run({options[0], options[1], "--jobs=3", block_size.c_str()}, pieces);
    ASSERT_EQ(blocks.out, serial.out) << "round " << round << ": " << testing::printable(text);
    ASSERT_EQ(blocks.err, serial.err) << "round " << round;
    ASSERT_EQ(blocks.status, serial.status) << "round " << round;
    translated_again += blocks.counts.translated_again;
    by_jobs += blocks.counts.by_jobs;
  }
  // The texts reach the jobs and the wrong guesses both.
  EXPECT_GT(by_jobs, 1000u);
  EXPECT_GT(translated_again, 10u);
}

// Marks that pair up within lines never make a block be translated twice; a passage open
// across blocks costs at most the blocks in flight when it opens and when it closes.
TEST(BlockRun, GuessesOfTheZwStateAreRightWhereMarksPairUp) {
  std::string paired;
  for (int i = 0; i < 2000; ++i) paired += "hangug [mal] dosi-ida [english] han\n";
  StringSource paired_source(paired);
  const Result balanced = run({"--jobs=4", "--block-size=512"}, paired_source);
  EXPECT_GT(balanced.counts.by_jobs, 100u);
  EXPECT_EQ(balanced.counts.translated_again, 0u);

  std::string open = "hangug [mal\n";
  for (int i = 0; i < 2000; ++i) open += "dosi ida english\n";
  open += "han] guk\n";
  for (int i = 0; i < 2000; ++i) open += "hangug mal\n";
  StringSource open_source(open);
  const Result passage = run({"--jobs=4", "--block-size=512"}, open_source);
  EXPECT_GT(passage.counts.by_jobs, 100u);
  EXPECT_LE(passage.counts.translated_again, 2 * (2 * 4 + 1u));
  StringSource serial_source(open);
  EXPECT_EQ(passage.out, run({"--jobs=1"}, serial_source).out);

  // Short passages across lines, which blocks often cut: a block guessed wrong is translated
  // again only up to where the passage closes, not whole.
  std::string short_passages;
  for (int i = 0; i < 3000; ++i) {
    short_passages += i % 7 == 0   ? "hangug [english\n"
                      : i % 7 == 2 ? "english] mal\n"
                                   : "dosi ida\n";
  }
  StringSource short_source(short_passages);
  const Result cut = run({"--jobs=4", "--block-size=2000"}, short_source);
  StringSource short_serial_source(short_passages);
  EXPECT_EQ(cut.out, run({"--jobs=1"}, short_serial_source).out);
  EXPECT_GT(cut.counts.translated_again, 0u);
  EXPECT_LT(cut.counts.bytes_again, cut.counts.translated_again * 2000 / 4);

  // An option line sets the state for the blocks after it: "//outzw" and "//inzw" are
  // guessed from the line itself, not from the state before.
  std::string switched;
  for (int part = 0; part < 4; ++part) {
    switched += part % 2 == 0 ? "//outzw\n" : "//inzw\n";
    for (int i = 0; i < 1000; ++i) switched += "hangug mal\n";
  }
  StringSource switched_source(switched);
  const Result options = run({"--jobs=4", "--block-size=512"}, switched_source);
  StringSource switched_serial_source(switched);
  EXPECT_EQ(options.out, run({"--jobs=1"}, switched_serial_source).out);
  EXPECT_GT(options.counts.by_jobs, 50u);
  EXPECT_EQ(options.counts.translated_again, 0u);
}

// A read that fails after many blocks: every whole line read before it is written, the
// unfinished one is not, and the message and status are the serial run's.
TEST(BlockRun, AReadErrorInALaterBlock) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "hangug mal [dosi] " + std::to_string(i) + "\n";
  text += "an unfinished line";
  FailingSource serial_source(text);
  const Result serial = run({"--jobs=1"}, serial_source);
  FailingSource blocks_source(text);
  const Result blocks = run({"--jobs=4", "--block-size=300"}, blocks_source);
  EXPECT_EQ(serial.status, 1);
  EXPECT_EQ(serial.err, "zwvx: read error: Input/output error\n");
  EXPECT_NE(serial.out.find("[han-guk] [mal] dosi 2999\n"), std::string::npos);
  EXPECT_EQ(serial.out.find("unfinished"), std::string::npos);
  EXPECT_GT(blocks.counts.by_jobs, 10u);
  EXPECT_EQ(blocks.out, serial.out);
  EXPECT_EQ(blocks.err, serial.err);
  EXPECT_EQ(blocks.status, serial.status);
}

// Texts of many lines under random settings, given as options, through the run in small
// blocks, against the documented procedure taken line by line with the ZW state carried
// over: the same output.
TEST(BlockRun, AgreesWithTheDocumentedProcedureAcrossBlocks) {
  const char* pieces[] = {"han",  "guk",  "ka", "Seoul", "AI",        "KBS", "-", " ",  "*ch",
                          "*0",   "@",    "x",  "q",     "<ks:b0a1>", "[",   "]", "<<", ">>",
                          "\x81", "\xe0", "1",  "kk",    "yoi",       "k",   "a", "\t"};
  std::mt19937 random(41);
  for (int round = 0; round < 300; ++round) {
    Settings settings;
    settings.case_split = 1;
    std::vector<std::string> options{"-optrm"};  // no echo of the options
    if (random() % 4 == 0) {
      settings.case_split = 0;
      options.push_back("-capoff");
    }
    if (random() % 3 == 0) {
      settings.archaic_letters = 1;
      options.push_back("-seox");
    }
    const char delimiters[] = {'-', 'x', 'k', ' ', '*'};
    settings.delimiter = random() % 2 ? '-' : delimiters[random() % sizeof delimiters];
    options.push_back(settings.delimiter == ' ' ? "-delim"
                                                : std::string("-delim=") + settings.delimiter);
    const char prefixes[] = {'*', 'k', 'A', '-'};
    settings.nath_prefix = random() % 2 ? '*' : prefixes[random() % sizeof prefixes];
    options.push_back(std::string("-nath=") + settings.nath_prefix);
    const char* marks[] = {"[", "]", "<<", ">>", "", "k", "a"};
    const char* off = marks[random() % 4 == 0 ? 2 + random() % 5 : 0];
    const char* on = marks[random() % 4 == 0 ? 2 + random() % 5 : 1];
    settings.zw_off_mark = make_mark(off);
    settings.zw_on_mark = make_mark(on);
    options.push_back(std::string("-zwoff=") + off);
    options.push_back(std::string("-zwon=") + on);
    RunState state;
    if (random() % 5 == 0) {
      state.zw_active = 0;
      options.push_back("-outzw");
    }

    std::string text;
    testing::Pipeline slow;
    slow.settings = settings;
    slow.state = state;
    const int lines = 1 + static_cast<int>(random() % 20);
    for (int l = 0; l < lines; ++l) {
      std::string line;
      const int count = static_cast<int>(random() % (l % 4 == 0 ? 40 : 8));
      for (int i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
      if (line.find("//") != std::string::npos) line = "x" + line;  // no option lines
      reference::scan_line(line.c_str(), static_cast<int>(line.size()), true, slow.settings,
                           slow.state, slow.writer);
      text += line + "\n";
    }
    const std::string expected = slow.take_output();

    std::vector<const char*> args;
    for (const std::string& option : options) args.push_back(option.c_str());
    args.push_back("--jobs=3");
    const std::string block_size = "--block-size=" + std::to_string(1 + random() % 50);
    args.push_back(block_size.c_str());
    StringSource source(text);
    const Result blocks = run(args, source);
    ASSERT_EQ(blocks.out, expected) << "round " << round << ": " << testing::printable(text);
  }
}

TEST(BlockRun, BadValuesOfTheLongOptions) {
  for (const char* option : {"--jobs=", "--jobs=x", "--jobs=-1", "--jobs=257", "--jobs=2x",
                             "--block-size=", "--block-size=99999999999999999999"}) {
    StringSource input("han\n");
    const Result result = run({option}, input);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err.rfind(std::string("zwvx: ") + option + ": ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "") << option;
  }
}

}  // namespace
}  // namespace zwvx
