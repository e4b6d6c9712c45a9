#include "driver/line_reader.hpp"

#include "driver/progress.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace zwvx {
namespace {

// The settings of a reader given none: the cuts of a run's defaults.
const Settings kDefaultSettings{};

}  // namespace

std::size_t StringSource::read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, text_.size());
  if (!chunks_.empty()) {
    // A chunk size of 0 counts as 1, since a read of 0 bytes would mean the end of input.
    n = std::min(n, std::max<std::size_t>(1, chunks_[next_chunk_]));
    next_chunk_ = (next_chunk_ + 1) % chunks_.size();
  }
  std::memcpy(buffer, text_.data(), n);
  text_.remove_prefix(n);
  return n;
}

ProgramExit line_too_long(std::int64_t line_number) {
  char message[64];
  std::snprintf(message, sizeof message, "line #%" PRId64 " too long\n", line_number);
  return ProgramExit{1, message};
}

std::size_t count_line_feeds(const char* text, std::size_t size) {
  // Counted in runs short enough for a byte-wide count in each lane, which the compiler
  // keeps in vector registers.
  constexpr std::size_t kRun = 255;
  std::size_t count = 0;
  while (size > 0) {
    const std::size_t run = std::min(size, kRun);
    // Cannot wrap, as a run adds at most 255: 600 bytes are counted as 255, 255 and 90.
    std::uint8_t in_run = 0;
    for (std::size_t i = 0; i < run; ++i)
      in_run = static_cast<std::uint8_t>(in_run + (text[i] == '\n'));
    count += in_run;
    text += run;
    size -= run;
  }
  return count;
}

std::size_t piece_length(const char* text, const Settings& settings) {
  const bool utf8 = settings.utf8 != 0;
  const bool blank_delimits = settings.delimiter == ' ';
  // The last blank that may end a piece, from the end of the longest piece back: a ks escape
  // whose digits it stands among sends the search before the escape, so that every byte is
  // looked at about once.
  std::size_t blank = kMostPiece - 1;
  while (blank > 0) {
    const auto before = static_cast<unsigned char>(text[blank - 1]);
    if (text[blank] != ' ' || (blank_delimits && before != ' ') || (!utf8 && before >= 0x80)) {
      --blank;
      continue;
    }
    // The digits of an escape: blanks, signs, hex digits and "x" after "<ks:".
    std::size_t at = blank;
    while (at > 0 && std::strchr(" \t\v\f\r+-xX0123456789abcdefABCDEF", text[at - 1]) != nullptr &&
           text[at - 1] != '\0') {
      --at;
    }
    if (at >= 4 && std::memcmp(text + at - 4, "<ks:", 4) == 0) {
      blank = at - 4;
      continue;
    }
    return blank + 1;
  }
  return kMostPiece;
}

LineReader::LineReader(InputSource& input, OutputBuffer& out, OutputBuffer& err, char* buffer,
                       const LineReading& reading)
    : input_(input),
      out_(out),
      err_(err),
      data_(buffer),
      cutter_(reading.limit),
      settings_(reading.settings != nullptr ? *reading.settings : kDefaultSettings),
      progress_(reading.progress) {}

void LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(data_, data_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Whatever is pending reaches its reader before the filter waits for more input.
  out_.flush();
  err_.flush();
  const std::size_t n = input_.read(data_ + end_, kLineBufferSize - 1 - end_);
  if (n == 0) at_end_ = true;
  if (progress_ != nullptr) progress_->advance(n);
  end_ += n;
}

std::optional<LineCutter::Cut> LineCutter::cut_without_feed(const char* text, std::size_t available,
                                                            bool at_end, const Settings& settings,
                                                            std::int64_t line_number) {
  if (available > kMaxLineLength) {
    if (!limit_.takes_pieces()) throw line_too_long(line_number);
    const std::size_t length = piece_length(text, settings);
    line_bytes_ += length;
    // The line goes on after the piece: it holds at least one byte more.
    if (limit_.passed_by(line_bytes_ + 1, true)) throw line_too_long(line_number);
    return Cut{length, length, false};
  }
  if (!at_end) return std::nullopt;
  if (limit_.passed_by(line_bytes_ + available, true)) throw line_too_long(line_number);
  line_bytes_ = 0;
  return Cut{available, available, true};
}

bool LineReader::next_line(char*& line, std::size_t& length, std::int64_t line_number,
                           bool& ends_line) {
  if (cut_ != nullptr) {
    *cut_ = cut_byte_;
    cut_ = nullptr;
  }
  for (;;) {
    char* const start = data_ + begin_;
    const std::size_t available = end_ - begin_;
    if (at_end_ && available == 0 && !cutter_.in_line()) return false;
    if (const auto cut = cutter_.cut(start, available, at_end_, settings_, line_number)) {
      if (!cut->ends_line) {  // the NUL after the piece takes its next byte's place
        cut_ = start + cut->length;
        cut_byte_ = *cut_;
      }
      start[cut->length] = '\0';
      line = start;
      length = cut->length;
      ends_line = cut->ends_line;
      begin_ += cut->taken;
      return true;
    }
    fill();
  }
}

}  // namespace zwvx
