// The program's entry: standard input, output and error as file descriptors, and the exit.
//
// Errors at this edge are reported the way Unix filters report them: every write is checked,
// standard output is closed at the end and that is checked too, a failed read is an error
// rather than a quiet end of input, interrupted calls are retried, and SIGPIPE keeps its
// default action so that a reader that stops early ends the filter quietly. A descriptor
// that another process has made non-blocking is waited on until it is ready, as a blocking
// one would be: that is no error of the user's.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/program_exit.hpp"
#include "driver/filter.hpp"

namespace {

std::string system_error_message(const char* what, int error) {
  return std::string("zwvx: ") + what + ": " + std::strerror(error) + "\n";
}

// Whether a failed call on `fd` only found it not ready (it is non-blocking), after waiting
// until it is ready for `events`. Any other failure, of the call or of the wait, stays in
// errno for the caller to report.
bool waited_until_ready(int fd, short events) {
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{fd, events, 0};
  for (;;) {
    if (::poll(&ready, 1, -1) >= 0) return true;  // ready, or an error the next call reports
    if (errno != EINTR) return false;
  }
}

// A pipe of more than the default 64 KiB: the process at its other end runs ahead (a writer
// on standard input) or takes a whole block's output (a reader on standard output) without
// waiting for the other at every 64 KiB. Where the system refuses, the pipe stays as it is;
// a descriptor that is no pipe is left alone.
constexpr int kPipeSize = 1 << 20;
void widen_pipe(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) &&
      ::fcntl(fd, F_GETPIPE_SZ) < kPipeSize) {
    (void)::fcntl(fd, F_SETPIPE_SZ, kPipeSize);
  }
}

class FdSource final : public zwvx::InputSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    // A file on a disk never makes a reader wait for a writer.
    always_ready_ = known && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
    widen_pipe(fd);
  }

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR || waited_until_ready(fd_, POLLIN)) continue;
      throw zwvx::ProgramExit{1, system_error_message("read error", errno)};
    }
  }

  // A regular file's bytes from where it is read on.
  std::uint64_t size() override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return static_cast<std::uint64_t>(status.st_size - (at > 0 ? at : 0));
  }

  // Whether bytes or the end of input wait to be read now; a failed poll says no, and the
  // read that follows reports the failure, if it lasts.
  bool ready() override { return await_ready(0); }

  bool await_ready(int microseconds) override {
    if (always_ready_) return true;
    pollfd ready{fd_, POLLIN, 0};
    const timespec wait{0, static_cast<long>(microseconds) * 1000};
    for (;;) {
      const int n = ::ppoll(&ready, 1, &wait, nullptr);
      if (n >= 0) return n > 0;
      if (errno != EINTR) return false;
    }
  }

 private:
  int fd_;
  bool always_ready_ = false;
};

class FdSink final : public zwvx::OutputSink {
 public:
  // A sink that reports its failures ends the run with a write error; standard error does
  // not, having nowhere to report them.
  FdSink(int fd, bool report_errors) : fd_(fd), report_errors_(report_errors) {
    if (report_errors) widen_pipe(fd);  // standard output
  }

  void write(const char* data, std::size_t size) override {
    while (size > 0 && !failed_) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && (errno == EINTR || waited_until_ready(fd_, POLLOUT))) continue;
      if (n <= 0) {
        failed_ = true;
        // A write of nothing sets no errno: what errno holds then is stale. A device that
        // takes nothing is full.
        if (report_errors_) {
          throw zwvx::ProgramExit{1, system_error_message("write error", n == 0 ? ENOSPC : errno)};
        }
        return;
      }
      written_ = true;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  bool failed() const { return failed_; }
  bool written() const { return written_; }
  bool is_terminal() const override { return ::isatty(fd_) == 1; }

 private:
  int fd_;
  bool report_errors_;
  bool failed_ = false;
  bool written_ = false;
};

// Whether the run reads standard input: without files named after "--", or with "-" among
// them.
bool reads_standard_input(int argc, char** argv) {
  int i = 1;
  while (i < argc && std::strcmp(argv[i], "--") != 0) ++i;
  if (i == argc) return true;
  for (++i; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") == 0) return true;
  }
  return false;
}

// --output=FILE: the output goes to a new file beside FILE, which takes FILE's name only
// when the run ends well (rename is atomic), so that a failed run leaves FILE as it was.
class OutputFile {
 public:
  // Opens the new file; null and a message in `error` where it cannot be, or where
  // standard input, which the run reads, is FILE itself.
  bool open(const char* name, bool reads_input, std::string& error) {
    name_ = name;
    struct stat target {};
    const bool exists = ::stat(name, &target) == 0;
    struct stat input {};
    if (exists && reads_input && ::fstat(STDIN_FILENO, &input) == 0 &&
        input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
      error = std::string("zwvx: ") + name + ": input file is output file\n";
      return false;
    }
    const std::string path(name);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary_ = folder + "." + base + ".zwvx-XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error = system_error_message(name, errno);
      return false;
    }
    // The mode a new file gets, or the one FILE has.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd_, exists ? target.st_mode & 07777 : 0666 & ~mask);
    return true;
  }
  int fd() const { return fd_; }
  // Gives the new file FILE's name where `keep`, else removes it; false and a message where
  // the rename fails.
  bool finish(bool keep, std::string& error) {
    if (keep && ::rename(temporary_.c_str(), name_) != 0) {
      error = system_error_message(name_, errno);
      keep = false;
    }
    if (!keep) ::unlink(temporary_.c_str());
    return error.empty();
  }

 private:
  const char* name_ = nullptr;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  FdSource input(STDIN_FILENO);
  FdSink errors(STDERR_FILENO, false);
  const char* const output_name = zwvx::output_operand(argc, argv);
  OutputFile file;
  if (output_name != nullptr) {
    std::string error;
    if (!file.open(output_name, reads_standard_input(argc, argv), error)) {
      errors.write(error.data(), error.size());
      return 1;
    }
  }
  const int output_fd = output_name != nullptr ? file.fd() : STDOUT_FILENO;
  FdSink output(output_fd, true);
  int status = zwvx::run_filter(argc, argv, input, output, errors);
  // A standard output that was closed from the start is no error while nothing was written
  // to it; a failure to close it after writing is.
  if (!output.failed() && ::close(output_fd) != 0 && (output.written() || errno != EBADF)) {
    const std::string message = system_error_message("write error", errno);
    errors.write(message.data(), message.size());
    status = 1;
  }
  if (output_name != nullptr) {
    std::string error;
    if (!file.finish(status == 0 && !output.failed(), error)) {
      errors.write(error.data(), error.size());
      status = 1;
    }
  }
  return status;
}
