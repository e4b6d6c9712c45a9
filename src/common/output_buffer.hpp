// Buffered output into a sink: the program's standard streams, or a string in tests.
//
// The writer assembles every unit straight into the buffer; the sink sees only large
// writes. The buffer is allocated once, when the run starts.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/limits.hpp"

namespace zwvx {

// Where buffered bytes finally go. `write` writes all `size` bytes or throws ProgramExit.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
  // Whether a person reads it on a terminal (--progress draws there).
  virtual bool is_terminal() const { return false; }
};

// Collects everything in a string, for tests, benchmarks and fuzzers.
class StringSink final : public OutputSink {
 public:
  void write(const char* data, std::size_t size) override { text_.append(data, size); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }
  void reserve(std::size_t size) { text_.reserve(size); }
  // The text collected, which the sink gives up.
  std::string take() { return std::exchange(text_, std::string()); }

 private:
  std::string text_;
};

// Drops everything. Lets a benchmark measure the filter without the cost of keeping output.
class NullSink final : public OutputSink {
 public:
  void write(const char*, std::size_t size) override { bytes_ += size; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

class OutputBuffer {
 public:
  static constexpr std::size_t kDefaultCapacity =
      kMaxLineLength < 16 * 1024 ? 64 * 1024 : 4 * kMaxLineLength;

  explicit OutputBuffer(OutputSink& sink, std::size_t capacity = kDefaultCapacity);

  // Makes room for `size` more bytes, flushing first when they do not fit. A request larger
  // than the buffer passes the pending bytes on and returns false: the caller then writes
  // its bytes with append, which hands them to the sink directly.
  bool reserve(std::size_t size) {
    if (capacity_ - used_ >= size) return true;
    flush();
    return capacity_ >= size;
  }

  // The free room after reserve: the caller writes up to the reserved size there, then
  // commits what it wrote. A store through put goes through the buffer's members, which a
  // char store may alias, so the compiler reloads the caller's state after each; a local
  // pointer into the room keeps that state in registers.
  char* room() { return data_.get() + used_; }
  void commit(std::size_t size) { used_ += size; }
  // The end of the buffer: the free room ends there. It stays where it is for the buffer's
  // life.
  const char* end() const { return data_.get() + capacity_; }
  std::size_t capacity() const { return capacity_; }
  // The bytes written and not yet passed to the sink.
  std::size_t pending() const { return used_; }

  // Appends without a check; the room must have been reserved.
  void put(char c) { data_[used_++] = c; }
  void put(std::string_view text) {
    std::memcpy(data_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }

  void append(char c) {
    if (used_ == capacity_) flush();
    data_[used_++] = c;
  }
  void append(std::string_view text);

  // Passes everything pending to the sink. When the sink throws, the pending bytes are
  // dropped, so that a later flush does not repeat a write that has failed.
  void flush();

 private:
  OutputSink& sink_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

}  // namespace zwvx
