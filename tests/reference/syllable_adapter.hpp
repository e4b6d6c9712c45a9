// The reader's syllable at a text position, in the form of the documented interface: a
// canonical spelling in a buffer, the bytes it takes and its vowel flag. The program asks
// the reader by position (SyllableReader::read) and hands readings on as they are; the
// tests, the fuzzers and the benchmarks compare that reading with the recursive reference
// through this adapter.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "hangul/reading.hpp"
#include "reader/syllable_reader.hpp"

namespace zwvx::testing {

class SyllableAdapter {
 public:
  explicit SyllableAdapter(SyllableReader& reader) : reader_(reader) {}

  // Starts the reader's line, which the adapter keeps to tell positions in it.
  void begin_line(const char* line, std::size_t length) {
    reader_.begin_line(line, length);
    line_ = line;
    line_length_ = static_cast<int>(length);
  }

  // The canonical spelling of the syllable at `text`, a position in the reader's current
  // line, or null. `remaining` must be the number of bytes from `text` to the end of the
  // line (begin_line). On success `consumed` is the number of text bytes the syllable takes and
  // `vowel_found` is 1. The spelling stays valid until the next call.
  const char* read_syllable(const char* text, int remaining, int& consumed, int& vowel_found,
                            bool initial_required = false) {
    const auto position = static_cast<int>(text - line_);
    assert(position >= 0 && position <= line_length_ && remaining == line_length_ - position);
    (void)remaining;
    consumed = 0;
    vowel_found = 0;
    const Reading reading = reader_.read(position, initial_required ? 1 : 0);
    if (!reading.is_syllable()) return nullptr;
    length_ = reading.write_spelling(spelling_.data());
    index_ = reading.syllable_index();
    consumed = reading.consumed();
    vowel_found = 1;
    return spelling_.data();
  }
  // The length of the last spelling returned, and its syllable index.
  std::size_t spelling_length() const { return length_; }
  std::int16_t syllable_index() const { return index_; }

 private:
  SyllableReader& reader_;
  const char* line_ = "";
  int line_length_ = 0;
  std::array<char, 20> spelling_{};
  std::size_t length_ = 0;
  std::int16_t index_ = -1;
};

// The syllables of the word at `position` read forwards at once, into `out` (room for
// `capacity`): their number, or 0 when the word is left to SyllableReader::read.
inline int read_word(const SyllableReader& reader, int position, Reading* out, int capacity) {
  int count = 0;
  const auto take = [out, &count](int consumed, std::uint32_t initial, std::uint32_t vowel,
                                  std::uint32_t final) {
    out[count++] = Reading::of(consumed, initial, vowel, final);
  };
  return SyllableReader::read_word(reader.line_arrays(), position, capacity, take) > 0 ? count : 0;
}

}  // namespace zwvx::testing
