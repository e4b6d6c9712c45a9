// The whole filter in-process, on arbitrary options and text.
//
// The input is "options\x01text": up to four options separated by line feeds, then the
// text; without \x01 it is all text. The tenth byte chooses among the long options of the
// text (--utf8, --hangul, --width). Every run starts afresh. A fatal error or the usage text
// is an ordinary outcome; what must hold is an exit status of 0 or 1. The serial run, with a
// table of words met before of a few ways, which a few lines fill, must give what a run
// that reads every word afresh (--no-word-cache) gives; and so must one other route, which
// the eleventh byte chooses: the text read in small pieces on two jobs in small blocks, a
// run on three jobs in blocks of a line or a few (output, messages and status), the unit
// trace (-debug2), which turns the writer's direct ways off, the syllable trace (-debug5),
// which turns the forward reading of words off (output and status), an input that is now
// and then not ready on two jobs, or an output that fails at a byte the input chooses,
// serially or on two jobs (what was written before it is the serial run's, and the run ends
// with status 1). The twelfth byte may put two option lines after the text's first line,
// the thirteenth chooses the notation (--to), and a fourteenth "T" repeats the text past
// the word cache's first timed trial. Inputs may cross the 64 KiB reads of the filter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "driver/filter.hpp"

namespace {

// An output that takes `room` bytes and then fails, as a full disk does.
class FailingSink final : public zwvx::OutputSink {
 public:
  explicit FailingSink(std::size_t room) : room_(room) {}
  void write(const char* data, std::size_t size) override {
    const std::size_t taken = std::min(size, room_ - text_.size());
    text_.append(data, taken);
    if (taken < size) throw zwvx::ProgramExit{1, "zwvx: write error: No space left on device\n"};
  }
  const std::string& text() const { return text_; }

 private:
  std::size_t room_;
  std::string text_;
};

// An input that is not ready at every read whose bit of `pattern` is set, as a pipe whose
// writer falls behind: a run on several jobs then stops reading ahead.
class HesitantSource final : public zwvx::InputSource {
 public:
  HesitantSource(std::string_view text, std::span<const std::size_t> chunks, unsigned pattern)
      : source_(text, chunks), pattern_(pattern) {}
  std::size_t read(char* buffer, std::size_t size) override {
    ++reads_;
    return source_.read(buffer, size);
  }
  bool ready() override { return (pattern_ >> (reads_ % 8) & 1) == 0; }
  bool await_ready(int) override { return true; }

 private:
  zwvx::StringSource source_;
  unsigned pattern_;
  unsigned reads_ = 0;
};

struct Outcome {
  std::string out;
  std::string err;
  int status;
  bool operator==(const Outcome&) const = default;
};

std::vector<const char*> arguments(const std::vector<std::string>& options,
                                   const std::vector<const char*>& extra) {
  std::vector<const char*> argv{"zwvx"};
  for (const std::string& option : options) argv.push_back(option.c_str());
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

Outcome run(const std::vector<std::string>& options, std::string_view text,
            std::span<const std::size_t> chunks, std::vector<const char*> extra = {}) {
  const std::vector<const char*> argv = arguments(options, extra);
  zwvx::StringSource source(text, chunks);
  zwvx::StringSink out;
  zwvx::StringSink err;
  const int status = zwvx::run_filter(static_cast<int>(argv.size()), argv.data(), source, out, err);
  return {out.text(), err.text(), status};
}

// The run into an output with `room` bytes: what it wrote is what the run without a limit
// wrote before that byte, and where that run wrote more, the run fails with status 1.
void check_failing_output(const std::vector<std::string>& options, std::string_view text,
                          const std::vector<const char*>& extra, const Outcome& whole,
                          std::size_t room) {
  const std::vector<const char*> argv = arguments(options, extra);
  zwvx::StringSource source(text);
  FailingSink out(room);
  zwvx::StringSink err;
  const int status = zwvx::run_filter(static_cast<int>(argv.size()), argv.data(), source, out, err);
  if (whole.out.compare(0, out.text().size(), out.text()) != 0) std::abort();
  if (whole.out.size() > room && status != 1) std::abort();
  if (whole.out.size() <= room && (status != whole.status || out.text() != whole.out)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> options;
  std::string_view text = bytes;
  if (const std::size_t split = bytes.find('\x01'); split != std::string_view::npos) {
    std::string_view head = bytes.substr(0, split);
    text = bytes.substr(split + 1);
    while (!head.empty() && options.size() < 4) {
      const std::size_t end = head.find('\n');
      std::string option(head.substr(0, end));
      for (char& c : option) {
        if (c == '\0') c = ' ';  // an argument cannot hold a NUL
      }
      // Files are the program's to open: an input names none (it could name a device that
      // never ends), nor an output.
      if (option == "--" || option.starts_with("--output")) return 0;
      options.push_back(option);
      head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    }
  }

  // Two option lines that change how words read, chosen by a byte of the input, after the
  // text's first line: the settings change once words have been read under others, the
  // state that crosses lines. Byte mutations rarely spell two such lines in turn.
  std::string with_options;
  if (size > 11 && data[11] != 0) {
    static const char* const kOptionLines[] = {"",          "//seox",    "//capoff",  "//capon",
                                               "//delim a", "//delim e", "//delim o", "//delim .",
                                               "//delim",   "//nath k",  "//nath -",  "//zwoff x",
                                               "//zwoff",   "//zwon",    "//outzw",   "//inzw"};
    const std::size_t feed = text.find('\n');
    const std::size_t first = feed == std::string_view::npos ? text.size() : feed + 1;
    with_options.assign(text.substr(0, first));
    if (feed == std::string_view::npos) with_options += '\n';
    const unsigned choice = data[11];
    for (const unsigned index : {choice & 15u, choice >> 4u}) {
      if (index == 0) continue;
      with_options += kOptionLines[index];
      with_options += '\n';
    }
    with_options.append(text.substr(first));
    text = with_options;
  }

  // This program's long options of the text, chosen by a byte of the input: UTF-8 text,
  // Hangul syllables, the line width.
  if (size > 9) {
    const std::uint8_t choice = data[9];
    if (choice & 1) options.insert(options.begin(), "--utf8");
    if (choice & 2) options.insert(options.begin(), "--hangul");
    static const char* const kWidths[] = {"--width=0", "--width=10", "--width=11", "--width=40",
                                          "--width=100000"};
    if (choice & 4) options.insert(options.begin(), kWidths[(choice >> 3) % std::size(kWidths)]);
  }
  // The notation, by the thirteenth byte: VX, Hangul script or ZW.
  if (size > 12 && data[12] % 3 != 0) {
    options.insert(options.begin(), data[12] % 3 == 1 ? "--to=hangul" : "--to=zw");
  }

  // The routes' tables of words met before are small, so that their sets fill, their
  // words push each other out and lose their credits within an input of a few lines.
  const Outcome whole = run(options, text, {}, {"--jobs=1", "--word-cache-ways=16"});
  if (whole.status != 0 && whole.status != 1) std::abort();

  // Every word read afresh, none written from the words met before: the rules' own way,
  // against which every input is held.
  const Outcome uncached = run(options, text, {}, {"--jobs=1", "--no-word-cache"});
  if (uncached != whole) std::abort();

  // The text again and again past the first timed trial of the word cache (after 1 MiB, in
  // stretches of 16 KiB), with the cache and without: the trials choose by the clock, the
  // output may not depend on it. A run costs a hundred of the others, so only a fourteenth
  // byte "T" asks for it.
  if (size > 13 && data[13] == 'T' && !text.empty() && text.size() <= 64 * 1024) {
    std::string repeated;
    while (repeated.size() < 1200 * 1024) repeated.append(text).append("\n");
    const Outcome trials = run(options, repeated, {}, {"--jobs=1", "--word-cache-ways=16"});
    const Outcome fresh = run(options, repeated, {}, {"--jobs=1", "--no-word-cache"});
    if (trials != fresh) std::abort();
  }

  // Read sizes taken from the text itself, so that a crash replays exactly.
  std::vector<std::size_t> chunks;
  for (std::size_t i = 0; i < 8; ++i) {
    chunks.push_back(1 + (i < size ? data[i] % 13 : i));
  }
  // One of the other routes, chosen by a byte of the input: each run costs about as much
  // as the others together on a short input (a run's threads, above all), so an input
  // takes three runs, not six.
  switch (size > 10 ? data[10] % 6 : 0) {
    case 0: {
      // In pieces, on two jobs in blocks of a few lines, with a table of a few ways.
      const std::string piece_blocks =
          "--block-size=" + std::to_string(1 + (size > 7 ? data[7] % 200 : 0));
      const Outcome pieces =
          run(options, text, chunks, {"--jobs=2", piece_blocks.c_str(), "--word-cache-ways=4"});
      if (pieces != whole) std::abort();
      break;
    }
    case 1: {
      // On several jobs, with blocks of a line or a few, every line crosses a boundary.
      const std::string block_size =
          "--block-size=" + std::to_string(1 + (size > 8 ? data[8] % 40 : 0));
      const Outcome blocks =
          run(options, text, chunks, {"--jobs=3", block_size.c_str(), "--word-cache-ways=64"});
      if (blocks != whole) std::abort();
      break;
    }
    case 2: {
      const Outcome units = run(options, text, {}, {"-debug2"});
      if (units.out != whole.out || units.status != whole.status) std::abort();
      break;
    }
    case 3:
      // The syllable trace grows with every reading of a long line: it is compared on
      // shorter texts only.
      if (text.size() <= 16 * 1024) {
        const Outcome syllables = run(options, text, chunks, {"-debug5"});
        if (syllables.out != whole.out || syllables.status != whole.status) std::abort();
      }
      break;
    case 4: {
      // Not ready now and then, on two jobs in small blocks: the run reads ahead only while
      // the input is ready, and translates serially until it is again.
      const std::vector<const char*> argv =
          arguments(options, {"--jobs=2", "--block-size=64", "--word-cache-ways=4"});
      HesitantSource source(text, chunks, size > 7 ? data[7] : 0x55);
      zwvx::StringSink out;
      zwvx::StringSink err;
      const int status =
          zwvx::run_filter(static_cast<int>(argv.size()), argv.data(), source, out, err);
      if (Outcome{out.text(), err.text(), status} != whole) std::abort();
      break;
    }
    default: {
      // An output that fails at a byte the input chooses, serially or on two jobs, whose
      // writing thread then stops the jobs.
      const std::size_t room = whole.out.empty() ? 0 : (size > 8 ? data[8] : 0) % whole.out.size();
      if (size > 7 && (data[7] & 1) != 0) {
        check_failing_output(options, text, {"--jobs=2", "--block-size=16"}, whole, room);
      } else {
        check_failing_output(options, text, {"--jobs=1"}, whole, room);
      }
      break;
    }
  }
  return 0;
}
