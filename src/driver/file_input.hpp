// The files named on the command line after "--", read in turn as one input, as cat joins
// them: a last line without a line feed runs on into the next file.
//
// "-" names standard input, which is read once: a later "-" reads nothing more. A file that
// cannot be opened or read (a directory too) is skipped, and the run goes on; its message,
// "zwvx: NAME: <system text>", is held until the input ends (messages()), since the input
// may be read on a thread of its own while another writes standard error, and the run then
// ends with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/line_reader.hpp"

namespace zwvx {

class FileInput final : public InputSource {
 public:
  FileInput(const std::vector<std::string>& names, InputSource& standard_input)
      : names_(names), standard_input_(standard_input) {}
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  ~FileInput() override { close_file(); }

  std::size_t read(char* buffer, std::size_t size) override;
  // A file never waits for a writer; standard input may.
  bool ready() override { return !reads_standard_input() || standard_input_.ready(); }
  bool await_ready(int microseconds) override {
    return !reads_standard_input() || standard_input_.await_ready(microseconds);
  }

  // The bytes of the files that are regular files, and of standard input where it is named.
  std::uint64_t size() override;

  // The messages of the files that could not be opened or read, in their order.
  const std::string& messages() const { return messages_; }

 private:
  bool reads_standard_input() const { return current_ < names_.size() && fd_ < 0 && in_standard_; }
  // Opens the next file, or takes standard input; false at the end of the names.
  bool open_next();
  void close_file();
  void report(const std::string& name, int error);

  const std::vector<std::string>& names_;
  InputSource& standard_input_;
  std::string messages_;
  std::size_t current_ = 0;  // the name being read, once open_next has taken it
  bool started_ = false;
  int fd_ = -1;
  bool in_standard_ = false;    // the current name is "-", read from standard input
  bool standard_read_ = false;  // standard input has been read to its end
};

// Whether the file `name` is the file `other` (the same device and inode); false where
// either cannot be found.
bool same_file(const std::string& name, const std::string& other);

}  // namespace zwvx
