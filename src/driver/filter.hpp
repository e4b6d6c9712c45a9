// One run of the filter: command line, echo of options, line loop, end of input.
//
// The run owns every piece of state and every buffer; nothing is global, so a test or a
// fuzzer can run the filter any number of times in one process. Input comes from an
// InputSource in large reads and is cut into lines in memory; output goes through buffered
// sinks, flushed before every read so that an interactive user sees each line's output
// before the filter waits for the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "options/option_parser.hpp"
#include "options/settings.hpp"
#include "reader/line_scanner.hpp"
#include "reader/syllable_reader.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// Where the text comes from. `read` returns the number of bytes placed in `buffer`, 0 at the
// end of input, and throws ProgramExit when the read fails.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Serves a string, in reads of at most the given sizes (taken in turn), or whole.
class StringSource final : public InputSource {
 public:
  explicit StringSource(std::string_view text, std::span<const std::size_t> chunks = {})
      : text_(text), chunks_(chunks) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view text_;
  std::span<const std::size_t> chunks_;
  std::size_t next_chunk_ = 0;
};

// Cuts the input into lines: at most 7997 bytes and a line feed, or 7998 bytes on a last
// line without one; a longer line ends the run. Every byte, NUL included, belongs to its
// line. A line is handed out without its line feed and followed by a NUL in the buffer.
class LineReader {
 public:
  LineReader(InputSource& input, OutputBuffer& out, OutputBuffer& err);

  // The next line, or false at the end of input. `line_number` is the line's number for the
  // message when it is too long.
  bool next_line(char*& line, std::size_t& length, std::int64_t line_number);

 private:
  void fill();

  InputSource& input_;
  OutputBuffer& out_;
  OutputBuffer& err_;
  std::unique_ptr<char[]> data_;
  std::size_t begin_ = 0;  // the unread bytes are data_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
};

class Filter {
 public:
  Filter(OutputSink& out, OutputSink& err);

  // Runs the filter over `input` with the command-line arguments (argv[0], the program's
  // name, is skipped). Ends normally at the end of input; throws ProgramExit otherwise.
  void run(int argc, const char* const* argv, InputSource& input);

  OutputBuffer& out() { return out_; }
  OutputBuffer& err() { return err_; }

 private:
  void read_arguments(int argc, const char* const* argv);
  void echo_options();
  void handle_line(char* line, std::size_t length);

  OutputBuffer out_;
  OutputBuffer err_;
  Settings settings_;
  DebugFlags debug_;
  OptionParser options_;
  SyllableReader reader_;
  OutputWriter writer_;
  LineScanner scanner_;
};

// Runs a filter and turns its end into an exit status: what was written stays written, and
// the message of a fatal error follows it on standard error.
int run_filter(int argc, const char* const* argv, InputSource& input, OutputSink& out,
               OutputSink& err);

}  // namespace zwvx
