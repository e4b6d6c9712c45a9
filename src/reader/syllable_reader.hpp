// read_syllable: the Hangul syllable written at a position of a line of ZW text.
//
// A consonant after a vowel begins the next syllable when the rest of the word can be read
// that way, and is otherwise tried as a final (archaic, single, double), each only if the
// rest of the word can still be read. So a syllable is accepted only when the whole rest of
// its word reads as syllables.
//
// Read naively, that look-ahead is a recursion one level deep per syllable left in the word,
// and exponential on a word that fails near its end. Its result at a position depends only
// on the position and on whether an initial consonant is required there (the settings do
// not change within a line), so the reader remembers each result for the current line:
// every position is read at most twice per line. The recursion is bounded: past a fixed
// depth the reader first settles the rest of the word from its end backwards, where every
// reading finds what it depends on already known, so the stack never grows with the word.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "common/text.hpp"
#include "common/zeroed_array.hpp"
#include "options/settings.hpp"

namespace zwvx {

// Whether the byte at `text` ends a run of syllable letters: a non-letter (the NUL that
// ends a line included), a byte of 0x80 or above, the delimiter, or, with `case_flag`, an
// upper-case letter. With `at_flag`, "@" does not end the run (the archaic vowel may follow).
inline bool is_boundary(const char* text, const Settings& settings, bool case_flag, bool at_flag) {
  const auto c = static_cast<unsigned char>(*text);
  if (at_flag && c == '@') return false;
  if (c >= 0x80) return true;
  if (!is_letter(c)) return true;
  if (c == static_cast<unsigned char>(settings.delimiter)) return true;
  return case_flag && is_upper(c);
}

class SyllableReader {
 public:
  SyllableReader(const Settings& settings, const DebugFlags& debug, OutputBuffer& trace);

  // Starts a new line: `line` holds `length` bytes (at most kMaxLineLength) followed by a
  // NUL. Forgets everything remembered about the previous line.
  void begin_line(const char* line, std::size_t length);

  // The canonical spelling of the syllable at `text`, a position in the current line, or
  // null. `remaining` must be the number of bytes from `text` to the end of the line. On
  // success `consumed` is the number of text bytes the syllable takes and `vowel_found` is
  // 1. The spelling stays valid until the next call. With `initial_required` a syllable
  // must begin with an initial consonant (the look-ahead after a final needs that).
  const char* read_syllable(const char* text, int remaining, int& consumed, int& vowel_found,
                            bool initial_required = false);

  // The length of the spelling that the last successful read_syllable returned, and its
  // syllable index: what find_syllable gives for it.
  std::size_t spelling_length() const { return syllable_length_; }
  std::int16_t syllable_index() const { return syllable_index_; }

 private:
  // What is known of the reading at one position for one value of initial_required. A
  // part is coded as its table (JamoTableId) * 32 + its row + 1, 0 when absent.
  struct Outcome {
    std::uint8_t state = 0;  // kUnknown, kFailed or kRead
    std::uint8_t consumed = 0;
    std::array<std::uint8_t, 3> parts{};  // initial, vowel, final
  };

  // Both readings at a position; they are unknown unless `generation` is the line's.
  struct Position {
    std::uint32_t generation = 0;
    std::array<Outcome, 2> outcomes{};
  };

  Outcome& outcome(int position, bool required) {
    Position& entry = positions_[position];
    if (entry.generation != generation_) {
      entry.generation = generation_;
      entry.outcomes[0].state = 0;
      entry.outcomes[1].state = 0;
    }
    return entry.outcomes[required];
  }
  const Outcome& read_at(int position, bool required, int depth);
  void settle_word_from_its_end(int position);
  void trace_activation(int position);

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& trace_;
  const char* line_ = "";
  int length_ = 0;
  bool case_split_ = false;
  bool archaic_ = false;
  bool tracing_ = false;
  std::uint32_t generation_ = 1;
  ZeroedArray<Position> positions_;
  std::array<char, 20> syllable_{};  // the spelling handed to the caller
  std::size_t syllable_length_ = 0;
  std::int16_t syllable_index_ = -1;
};

}  // namespace zwvx
