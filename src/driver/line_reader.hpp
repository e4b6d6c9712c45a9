// The input of a run: where its bytes come from, and how they are cut into lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "options/settings.hpp"

namespace zwvx {

// Where the text comes from. `read` returns the number of bytes placed in `buffer`, 0 at the
// end of input, and throws ProgramExit when the read fails.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Whether a read would return at once, with bytes or with the end of input, rather than
  // wait for a writer. A run on several jobs reads ahead only while it would.
  virtual bool ready() { return true; }
  // Waits at most `microseconds` for the input to become ready; returns whether it is.
  virtual bool await_ready(int microseconds) {
    (void)microseconds;
    return ready();
  }
  // The bytes left to read where they are known (a file), else 0.
  virtual std::uint64_t size() { return 0; }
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

// The end of a run at a line longer than a line may be.
ProgramExit line_too_long(std::int64_t line_number);

// Lines longer than the line buffer (--max-line): such a line is cut into pieces of at most
// kMostPiece bytes, each translated as a part of the one line (Translator::handle_piece).
// A piece ends after a blank, where the blank ends the unit before it and begins none, and
// nothing before it depends on what follows: not a blank that a double-byte character takes
// as its second byte (after a byte above ASCII, without UTF-8), nor one inside a ks escape's
// digits ("<ks: b0 a1>"), nor a blank that is the delimiter, which a unit before it takes
// (and ZW spells that unit by the byte after it): then only the second of two blanks. So
// every unit lies within one piece, and the pieces give the bytes the whole line would.
// Where the first kMostPiece bytes hold no such blank (no Korean word is that long), the
// piece ends there, and the run of letters across the cut is read as two.
inline constexpr std::size_t kMostPiece = kMaxLineLength - 1;
// The length of the first piece of the line at `text`, which holds more than kMostPiece
// bytes before its line feed, read under `settings` (its UTF-8 and its delimiter).
std::size_t piece_length(const char* text, const Settings& settings);

// The longest line a run takes: `most_bytes` bytes and a line feed, or one more on a last
// line without one (today's 7997 and 7998); 0: any line.
struct LineLimit {
  std::size_t most_bytes = kMaxLineLength - 1;
  bool takes_pieces() const { return most_bytes == 0 || most_bytes > kMaxLineLength - 1; }
  // Whether a line of `length` bytes is too long; `last`: it has no line feed.
  bool passed_by(std::size_t length, bool last) const {
    return most_bytes != 0 && length > most_bytes + (last ? 1 : 0);
  }
};

// The number of line feeds in `text`.
std::size_t count_line_feeds(const char* text, std::size_t size);

// The line reader's buffer: room for an unfinished line carried over, a whole read, and the
// NUL after a last line.
inline constexpr std::size_t kReadSize = 64 * 1024;
inline constexpr std::size_t kLineBufferSize = kMaxLineLength + 1 + kReadSize + 1;

// Cuts the next line, or piece of a line, at `text`, as the line reader, the run in blocks
// and the library's streams all cut it: a line whose line feed lies within the line buffer
// is whole; a longer one goes in pieces (piece_length) where the limit takes it, else it
// ends the run. Counts the bytes of the current line's pieces, against the limit.
class LineCutter {
 public:
  explicit LineCutter(LineLimit limit = {}) : limit_(limit) {}
  struct Cut {
    std::size_t length;  // of the line or the piece, its line feed not counted
    std::size_t taken;   // of the input, its line feed counted
    bool ends_line;      // false for a piece but the last of its line
  };
  // The next cut of the `available` bytes at `text` under `settings`, or none where more
  // input may still end the line (`at_end`: none will). Throws line_too_long, naming
  // `line_number`, where the line passes the limit.
  // Fast path, inline: a whole line, its line feed in reach.
  std::optional<Cut> cut(const char* text, std::size_t available, bool at_end,
                         const Settings& settings, std::int64_t line_number) {
    const auto* feed =
        static_cast<const char*>(std::memchr(text, '\n', std::min(available, kMaxLineLength)));
    if (feed == nullptr) return cut_without_feed(text, available, at_end, settings, line_number);
    const auto length = static_cast<std::size_t>(feed - text);
    if (limit_.passed_by(line_bytes_ + length, false)) throw line_too_long(line_number);
    line_bytes_ = 0;
    return Cut{length, length + 1, true};
  }
  // Whether a line has been cut in pieces and not yet ended.
  bool in_line() const { return line_bytes_ != 0; }

 private:
  // No line feed in reach: a piece, a last line without one, or more input to wait for.
  std::optional<Cut> cut_without_feed(const char* text, std::size_t available, bool at_end,
                                      const Settings& settings, std::int64_t line_number);

  LineLimit limit_;
  std::size_t line_bytes_ = 0;  // of the current line, in the pieces cut before
};

class Progress;

// How the lines are read beside the input: the longest line, whether the input is UTF-8
// (for the cuts of a long line), and the progress meter to tell of what is read, if any.
struct LineReading {
  LineLimit limit;
  const Settings* settings = nullptr;  // the run's, as they stand at each cut; null: the defaults
  Progress* progress = nullptr;
};

// Cuts the input into lines: at most 7997 bytes and a line feed, or 7998 bytes on a last
// line without one, unless the limit says otherwise; a longer line ends the run. A line
// longer than the buffer, where the limit takes it, is handed out in pieces. Every byte,
// NUL included, belongs to its line. A line or a piece is handed out without its line feed
// and followed by a NUL in the buffer.
class LineReader {
 public:
  // `buffer` holds kLineBufferSize bytes.
  LineReader(InputSource& input, OutputBuffer& out, OutputBuffer& err, char* buffer,
             const LineReading& reading = {});

  // The next line or piece, or false at the end of input; `ends_line` false for a piece but
  // the last of its line. `line_number` is the line's number for the message when it is too
  // long.
  bool next_line(char*& line, std::size_t& length, std::int64_t line_number, bool& ends_line);

 private:
  void fill();

  InputSource& input_;
  OutputBuffer& out_;
  OutputBuffer& err_;
  char* const data_;
  LineCutter cutter_;
  const Settings& settings_;
  Progress* progress_;
  std::size_t begin_ = 0;  // the unread bytes are data_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  // The byte that the NUL after a piece took the place of, back at the next call.
  char* cut_ = nullptr;
  char cut_byte_ = 0;
};

}  // namespace zwvx
