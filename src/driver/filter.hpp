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
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "driver/block_run.hpp"
#include "driver/line_reader.hpp"
#include "driver/progress.hpp"
#include "driver/translator.hpp"
#include "options/long_options.hpp"

namespace zwvx {

class Filter {
 public:
  Filter(OutputSink& out, OutputSink& err);
  ~Filter();

  // Runs the filter over `input` with the command-line arguments (argv[0], the program's
  // name, is skipped). Ends normally at the end of input; throws ProgramExit otherwise.
  void run(int argc, const char* const* argv, InputSource& input);

  // The same in steps, for a caller that holds the input itself. begin reads the arguments
  // and writes the echo of the options; run_lines takes every line of an input, or
  // handle_line one line at a time (with the line number counted as run_lines counts it,
  // and `line` followed by a NUL); end ends the input, after the line number has been
  // counted past the last line.
  void begin(int argc, const char* const* argv);
  // `size`, where known, is the whole input's: one that does not fill a block runs serially,
  // as the run in blocks would run it, without setting that up.
  void run_lines(InputSource& input, std::size_t size = SIZE_MAX);
  void handle_line(const char* line, std::size_t length) { handle_piece(line, length, true, true); }
  // A piece of a line longer than the line buffer (line_reader.hpp): the line is numbered at
  // its first.
  void handle_piece(const char* piece, std::size_t length, bool first, bool last) {
    if (first) ++translator_.state().line_number;
    translator_.handle_piece(piece, length, first, last);
  }
  void end();

  Translator& translator() { return translator_; }
  // The longest line the run takes (--max-line).
  LineLimit line_limit() const { return {choices_.max_line}; }
  // Whether the arguments name files to read or to write (after "--", --output), which only
  // the program does.
  bool names_files() const { return !files_.empty() || !choices_.output.empty(); }
  OutputBuffer& out() { return translator_.out(); }
  OutputBuffer& err() { return translator_.err(); }

 private:
  friend class testing::Probe;
  void read_arguments(int argc, const char* const* argv);
  void echo_options();
  // The lines of `input`, with the progress line where it is asked for.
  void run_input(InputSource& input);
  Translator translator_;
  RunChoices choices_;  // jobs 0: automatic, until run_lines has made the choice
  LongOptionParser long_options_;
  std::unique_ptr<char[]> line_buffer_;  // the serial run's, kept from run to run
  std::vector<std::string> files_;       // the files named after "--", to be read in turn
  BlockCounts* block_counts_ = nullptr;  // where a probe counts what the runs in blocks do
  OutputSink& err_sink_;
  std::unique_ptr<Progress> progress_;  // during a run that shows its progress
};

// Runs a filter and turns its end into an exit status: what was written stays written, and
// the message of a fatal error follows it on standard error.
int run_filter(int argc, const char* const* argv, InputSource& input, OutputSink& out,
               OutputSink& err);

}  // namespace zwvx
