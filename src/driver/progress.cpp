/*
 * Rewrites a single status line in place: draw() averages the rate since construction, builds the
 * text behind a carriage return, then appends and flushes it. advance() in the header triggers it
 * once kRedraw has passed, while finish() draws regardless of that interval and ends the line.
 */
#include "driver/progress.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace zwvx {
namespace {

// A count of bytes as dd shows it: in B, kB, MB or GB, powers of 1000.
std::string bytes_text(double bytes) {
  static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  // Stops at the last unit: 1536000 gives "1.5 MB", but 5e15 stays "5000.0 TB".
  while (bytes >= 1000 && unit + 1 < std::size(kUnits)) {
    bytes /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

}  // namespace

// drawn_ copies started_, declared before it, so the first drawing waits a full kRedraw.
Progress::Progress(OutputBuffer& messages, std::uint64_t total)
    : messages_(messages),
      total_(total),
      started_(std::chrono::steady_clock::now()),
      drawn_(started_) {}

void Progress::draw(std::chrono::steady_clock::time_point now) {
  drawn_ = now;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
  std::string line(1, '\r');
  line += bytes_text(static_cast<double>(done_));
  if (total_ > 0) {
    const double share = std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_));
    char text[64];
    std::snprintf(text, sizeof text, " of %s (%.0f%%)",
                  bytes_text(static_cast<double>(total_)).c_str(), 100 * share);
    line += text;
  }
  char text[96];
  std::snprintf(text, sizeof text, ", %.0f s, %s/s", seconds, bytes_text(rate).c_str());
  line += text;
  // done_ < total_ keeps the unsigned difference from wrapping; 300 of 900 bytes at 100 B/s leaves
  // 6 s.
  if (total_ > 0 && rate > 0 && done_ < total_) {
    std::snprintf(text, sizeof text, ", %.0f s left", static_cast<double>(total_ - done_) / rate);
    line += text;
  }
  // Blanks over what the line drawn before held beyond this one.
  const std::size_t length = line.size();
  if (drawn_length_ > length) line.append(drawn_length_ - length, ' ');
  // Excludes the padding, so blanks are not covered again next time.
  drawn_length_ = length;
  messages_.append(line);
  messages_.flush();
}

void Progress::finish() {
  draw(std::chrono::steady_clock::now());
  messages_.append('\n');
  messages_.flush();
}

}  // namespace zwvx
