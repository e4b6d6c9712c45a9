// One translator: the settings of a run and the parts that read, scan and write its lines.
//
// The serial run has one; a run on several jobs has one per job, each with its own copy of
// the settings and its own buffers, and nothing shared with the others but read-only tables.
// Between two lines the writer holds nothing (every line ends its bracket and its output
// line), so the settings are all that carries over from one line to the next: a translator
// given the settings at any line goes on from there exactly as the serial run would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/output_buffer.hpp"
#include "options/option_parser.hpp"
#include "options/settings.hpp"
#include "reader/syllable_reader.hpp"
#include "scan/line_scanner.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// The option text of an option line, what follows the "//" that begins it after any
// blanks; null for any other line. `line` ends with a NUL.
const char* option_text(const char* line);

// The part of a translator compiled for a notation (--to): its reader, writer and scanner.
// Translator::engine() makes the one for the run's notation at the one switch on it; no
// part below it tests the notation again.
class Engine {
 public:
  virtual ~Engine() = default;
  // `line` holds `length` bytes followed by a NUL, or is null for the end of input; without
  // `ends_line` a piece of a longer line (LineScanner::scan_line).
  virtual void scan_line(const char* line, std::size_t length, bool translate, bool ends_line) = 0;
  virtual void write_pages_at_once() = 0;
};

template <typename N>
class EngineFor final : public Engine {
 public:
  EngineFor(const Settings& settings, RunState& state, const DebugFlags& debug, OutputBuffer& out,
            OutputBuffer& err)
      : reader_(settings, debug, err),
        writer_(settings, debug, out, err),
        scanner_(settings, state, debug, reader_, writer_) {}
  void scan_line(const char* line, std::size_t length, bool translate, bool ends_line) override {
    scanner_.scan_line(line, length, translate, ends_line);
  }
  void write_pages_at_once() override { scanner_.write_pages_at_once(); }

 private:
  friend class testing::Probe;
  SyllableReader reader_;
  OutputWriter<N> writer_;
  LineScanner<N> scanner_;
};

class Translator {
 public:
  Translator(OutputSink& out, OutputSink& err, const DebugFlags& debug = {});
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  // One line: `line` holds `length` bytes followed by a NUL. An option line takes effect
  // and is routed by its own option; any other line is translated or copied.
  void handle_line(const char* line, std::size_t length) { handle_piece(line, length, true, true); }
  // A piece of a line longer than the line buffer, cut after a blank (line_reader.hpp),
  // `first` and `last` of its line: the line is routed at its first piece, and every piece
  // goes where it goes.
  void handle_piece(const char* piece, std::size_t length, bool first, bool last);

  // The lines of `text`, each ending in a line feed but perhaps the last, numbered on from
  // the settings' line number. The line feeds are NULs while their lines are handled, and
  // `text[length]` must be writable: a last line without a line feed gets its NUL there.
  void handle_lines(char* text, std::size_t length) {
    char* const end = text + length;
    while (text < end) text = handle_next_line(text, end);
  }
  // The first of those lines, at `text` of the lines up to `end`; returns where the next
  // begins.
  char* handle_next_line(char* text, char* end);

  // A line of the run's own, copied as it stands (the echo of the command-line options).
  void copy_line(const char* line, std::size_t length) {
    engine().scan_line(line, length, false, true);
  }

  void end_input() { engine().scan_line(nullptr, 0, false, true); }

  // For a translator that serves many blocks: its tables are written as soon as they are
  // allocated, rather than first read from the zero page (WordCache::write_pages_at_once).
  void write_pages_at_once() {
    write_pages_at_once_ = true;
    if (engine_ != nullptr) engine_->write_pages_at_once();
  }

  Settings& settings() { return settings_; }
  RunState& state() { return state_; }
  DebugFlags& debug() { return debug_; }
  const DebugFlags& debug() const { return debug_; }
  OptionParser& options() { return options_; }
  OutputBuffer& out() { return out_; }
  OutputBuffer& err() { return err_; }

 private:
  friend class testing::Probe;
  OutputBuffer out_;
  OutputBuffer err_;
  Settings settings_;
  RunState state_;
  DebugFlags debug_;
  OptionParser options_;
  // Made at the first line, once the command line has set the notation, which is fixed for
  // the run from then on.
  Engine& engine() {
    if (engine_ == nullptr) [[unlikely]]
      make_engine();
    return *engine_;
  }
  void make_engine();
  // Where the current line goes: an option line takes effect at its first piece.
  enum class Route : std::uint8_t { kTranslate, kCopy, kDrop };
  Route route_of(const char* line);
  std::unique_ptr<Engine> engine_;
  Route route_ = Route::kTranslate;
  bool write_pages_at_once_ = false;
};

}  // namespace zwvx
