// scan_line: cuts a line into units and hands each to the output writer.
//
// At every position, in this order: a double-byte character; a ks escape ("<ks:b0a1>");
// inside ZW text the ZW-off mark, the capitals check, a nathsori, a syllable, a run of
// letters; outside ZW text the ZW-on mark; else a single character. One delimiter after a
// recognized unit is consumed. Every translated line ends with the line-end unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/zeroed_array.hpp"
#include "options/settings.hpp"
#include "reader/syllable_reader.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// The first byte of a double-byte character: 0x80 to 0x9F or 0xE0 to 0xFC.
constexpr bool is_lead_byte(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The number of bytes from `text` before the first that is no ASCII letter or is the
// delimiter (the NUL that ends a line is no letter).
std::size_t letter_run(const char* text, const Settings& settings);

// The number of upper-case ASCII letters from `text` on, counting no further than `limit`.
std::size_t capital_run(const char* text, std::size_t limit = SIZE_MAX);

// Whether a ks escape starts at `text`: the C library's formatted input with the format
// "<ks:%02x%02x>" assigns both numbers, reading no further than `end`. The text at `end`
// must be a NUL.
bool is_ks_escape(const char* text, const char* end);

class LineScanner {
 public:
  LineScanner(Settings& settings, SyllableReader& reader, OutputWriter& writer);

  // `line` holds `length` bytes (at most kMaxLineLength) followed by a NUL, or is null for
  // the end-of-input call. With `translate` 0 the line is copied unchanged.
  void scan_line(const char* line, std::size_t length, bool translate);

 private:
  // Whether the letter run from `position` splits wholly into syllables.
  bool capitals_check(int position, std::size_t run);

  Settings& settings_;
  SyllableReader& reader_;
  OutputWriter& writer_;
  const char* line_ = nullptr;
  int length_ = 0;
  // The capitals check's result per position of the current line, kept so that a long run
  // of capitals is read once, not once per position.
  std::uint32_t generation_ = 0;
  ZeroedArray<std::uint32_t> check_generation_;
  ZeroedArray<std::uint8_t> check_result_;
  ZeroedArray<std::int16_t> check_path_;
};

}  // namespace zwvx
