// Sizes that bound every buffer of a run.
#pragma once

#include <cstddef>

namespace zwvx {

// The longest input line: 7997 bytes and a line feed, or 7998 bytes on a last line that has
// none. Every per-line buffer holds this many bytes and a terminating NUL.
inline constexpr std::size_t kMaxLineLength = 7998;

}  // namespace zwvx
