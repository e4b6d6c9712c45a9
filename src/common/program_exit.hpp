// The end of a run before the end of input: a fatal error, the usage text, or a failed
// read or write on a standard stream.
//
// The library never ends the process itself. It throws ProgramExit, and the run's entry
// point (run_filter) flushes what was written to standard output so far, then writes the
// text to the stream it names and returns the status.
#pragma once

#include <string>

namespace zwvx {

struct ProgramExit {
  enum class Stream { kStandardError, kStandardOutput };

  int status = 1;
  std::string text;
  Stream stream = Stream::kStandardError;
};

// Ends the run with `status` and the printf-formatted message on standard error. Every
// fatal message carries its own line feed in its format.
[[noreturn]] void fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zwvx
