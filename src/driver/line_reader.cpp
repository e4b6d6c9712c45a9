/*
 * Cuts input into lines inside one caller-supplied buffer: next_line searches the unread bytes
 * and, where no line feed ends them, has fill move them to the front and read more behind them.
 * Lines are handed out as pointers into that buffer, so the next call may overwrite them.
 */
#include "driver/line_reader.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace zwvx {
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

char* find_line_feed(char* text, std::size_t available, std::int64_t line_number) {
  const std::size_t window = std::min(available, kMaxLineLength);
  if (auto* feed = static_cast<char*>(std::memchr(text, '\n', window))) return feed;
  // Exactly kMaxLineLength bytes without a line feed still pass, as they may be a whole last line.
  if (available > kMaxLineLength) throw line_too_long(line_number);
  return nullptr;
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

LineReader::LineReader(InputSource& input, OutputBuffer& out, OutputBuffer& err, char* buffer)
    : input_(input), out_(out), err_(err), data_(buffer) {}

void LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(data_, data_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Whatever is pending reaches its reader before the filter waits for more input.
  out_.flush();
  err_.flush();
  // At most kMaxLineLength bytes are carried over, so the size asked for is never 0; the byte held
  // back takes a last line's NUL.
  const std::size_t n = input_.read(data_ + end_, kLineBufferSize - 1 - end_);
  if (n == 0) at_end_ = true;
  end_ += n;
}

bool LineReader::next_line(char*& line, std::size_t& length, std::int64_t line_number) {
  for (;;) {
    char* const start = data_ + begin_;
    const std::size_t available = end_ - begin_;
    if (char* const feed = find_line_feed(start, available, line_number)) {
      *feed = '\0';
      line = start;
      length = static_cast<std::size_t>(feed - start);
      begin_ += length + 1;
      return true;
    }
    if (at_end_) {
      // Input that ends in a line feed yields no extra empty line.
      if (available == 0) return false;
      start[available] = '\0';
      line = start;
      length = available;
      begin_ = end_;
      return true;
    }
    fill();
  }
}

}  // namespace zwvx
