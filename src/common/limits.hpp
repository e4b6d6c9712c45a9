// Sizes that bound every buffer of a run.
#pragma once

#include <cstddef>

namespace zwvx {

// The longest input line: 7997 bytes and a line feed, or 7998 bytes on a last line that has
// none. Every per-line buffer holds this many bytes and a terminating NUL.
inline constexpr std::size_t kMaxLineLength = 7998;
// Every position of a line and its end, where the per-position tables of a line have an
// entry.
inline constexpr std::size_t kLinePositions = kMaxLineLength + 1;

}  // namespace zwvx
