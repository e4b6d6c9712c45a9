/*
 * Formats a fatal message at its full length and throws it as a ProgramExit.
 */
#include "common/program_exit.hpp"

#include <cstdarg>
#include <cstdio>

namespace zwvx {

void fatal(int status, const char* format, ...) {
  ProgramExit exit{status, {}, ProgramExit::Stream::kStandardError};
  std::va_list args;
  va_start(args, format);
  // The measuring pass uses up `args`; the second needs a copy.
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    // Room for vsnprintf's NUL, dropped below.
    exit.text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(exit.text.data(), exit.text.size(), format, again);
    exit.text.pop_back();
  }
  va_end(again);
  throw exit;
}

}  // namespace zwvx
