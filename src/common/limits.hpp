// Sizes that bound every buffer of a run.
#pragma once

#include <cstddef>

namespace zwvx {

// The longest input line read whole: 7997 bytes and a line feed, or 7998 bytes on a last
// line that has none; a longer one is read in pieces of this size, where --max-line takes
// it. Every per-line buffer holds this many bytes and a terminating NUL. A build may set
// another (ZWVX_MAX_LINE_LENGTH), as the tests do to read long lines whole.
#ifdef ZWVX_MAX_LINE_LENGTH
inline constexpr std::size_t kMaxLineLength = ZWVX_MAX_LINE_LENGTH;
#else
inline constexpr std::size_t kMaxLineLength = 7998;
#endif
// Every position of a line and its end, where the per-position tables of a line have an
// entry.
inline constexpr std::size_t kLinePositions = kMaxLineLength + 1;

}  // namespace zwvx
