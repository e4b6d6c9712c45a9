/*
 * Joins the named inputs into one stream: read() drains the current one and, at its end or on an
 * error, advances current_ and has open_next() find the next that opens. A return of 0 thus means
 * the names have run out, and further calls return 0 again.
 */
#include "driver/file_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zwvx {

// The size must not be 0, since a read of 0 bytes from a file is taken as its end.
std::size_t FileInput::read(char* buffer, std::size_t size) {
  for (;;) {
    if (!started_ || (fd_ < 0 && !in_standard_)) {
      if (!open_next()) return 0;
    }
    if (in_standard_) {
      const std::size_t n = standard_read_ ? 0 : standard_input_.read(buffer, size);
      if (n > 0) return n;
      standard_read_ = true;  // a later "-" reads nothing more
      in_standard_ = false;
      ++current_;
      continue;
    }
    const ssize_t n = ::read(fd_, buffer, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    // Reported before close_file(), whose close could change errno; bytes already returned from
    // this file stay in the stream.
    if (n < 0) report(names_[current_], errno);
    close_file();
    ++current_;
  }
}

bool FileInput::open_next() {
  started_ = true;
  while (current_ < names_.size()) {
    const std::string& name = names_[current_];
    if (name == "-") {
      in_standard_ = true;
      return true;
    }
    do {
      fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ >= 0) return true;
    report(name, errno);
    ++current_;
  }
  return false;
}

void FileInput::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FileInput::report(const std::string& name, int error) {
  messages_ += "zwvx: " + name + ": " + std::strerror(error) + "\n";
}

std::uint64_t FileInput::size() {
  std::uint64_t total = 0;
  for (const std::string& name : names_) {
    struct stat status {};
    if (name == "-") {
      total += standard_input_.size();
    } else if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      total += static_cast<std::uint64_t>(status.st_size);
    }
  }
  return total;
}

// stat follows symbolic links, so a link and its target compare as the same file.
bool same_file(const std::string& name, const std::string& other) {
  struct stat a {};
  struct stat b {};
  return ::stat(name.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace zwvx
