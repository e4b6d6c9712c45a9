// --progress: a line on standard error, redrawn at most four times a second, with the bytes
// of input done, the rate and, where the input's size is known (files), the share done and
// the time left, as dd's status=progress and pv show them. It goes to standard error only,
// drawn by whichever thread writes standard error at the time, so it changes no byte of the
// output; a clock is read once per read of input or per block written.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "common/output_buffer.hpp"

namespace zwvx {

class Progress {
 public:
  // `total`: the input's size, or 0 where it is not known.
  Progress(OutputBuffer& messages, std::uint64_t total);

  // `bytes` more of the input done.
  void advance(std::uint64_t bytes) {
    done_ += bytes;
    const auto now = std::chrono::steady_clock::now();
    if (now - drawn_ >= kRedraw) draw(now);
  }
  // The last figures, and the end of the line.
  void finish();

 private:
  static constexpr std::chrono::milliseconds kRedraw{250};
  void draw(std::chrono::steady_clock::time_point now);

  OutputBuffer& messages_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;
  std::size_t drawn_length_ = 0;  // of the line drawn last, which the next covers
};

}  // namespace zwvx
