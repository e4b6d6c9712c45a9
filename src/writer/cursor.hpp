// The writer's state at a place in the output buffer: marks, brackets and line breaks.
//
// Every notation puts its units through these functions (vx.hpp, hangul.hpp, zw.hpp): the
// cursor knows no notation. A cursor is a value: the word loop keeps it in registers while
// it stores bytes through `out`, which a member of an object in memory could not be, since
// a store through a char pointer may alias any object.
//
// Invariant: `mark` is kJoin exactly when a "[" before a syllable is still open; `column`
// counts the columns of the current output line. Only VX opens a bracket.
//
// A line breaks before a unit that would pass the width. `kTextBreaks`, the breaks of text
// without brackets (Hangul script, ZW), where a unit may be wider than any line (a long
// word): no break before a unit at the start of a line, which would leave a line that holds
// only the break, and none before a blank, which ends the line it passes instead (so that a
// long word after it gets a line of its own, not one of a blank and the break). VX breaks
// before every unit that passes, as it always did: its widest unit fits any line.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zwvx {

// A word's output as a notation writes it, kept by the word cache. It is written whole
// where the line's column and `reach` do not pass the width; else its notation writes it
// unit by unit (in VX, syllable by syllable, cut at the "-" that no VX spelling holds, with
// the lengths of their ZW spellings kept for the width tests, four bits each).
struct WordText {
  static constexpr std::size_t kCapacity = 32;
  static constexpr int kMostSyllables = 16;
  std::uint8_t length;  // of the text
  std::uint8_t reach;   // the columns the width test counts from the word's start
  std::uint8_t count;   // of the units it is written as where a line breaks in it
  std::array<std::uint8_t, kMostSyllables / 2> zw_lengths;
  char text[kCapacity];
  std::size_t zw_length(int i) const { return zw_lengths[i / 2] >> 4 * (i % 2) & 15u; }
};

// What a notation that writes every unit as it comes holds between units: nothing.
struct NoHeldUnits {
  template <typename Settings>
  explicit NoHeldUnits(const Settings&) {}
  static constexpr bool holds_units() { return false; }
};

template <bool kTextBreaks>
struct BasicCursor {
  char* out;
  std::size_t column;
  char mark;          // the mark before a syllable in a bracket: kJoin or kOpen
  std::size_t width;  // the columns of a line

  static constexpr char kJoin = '-';
  static constexpr char kOpen = '[';
  bool in_bracket() const { return mark == kJoin; }

  // `text` of `length` bytes in a bracket of its own (a spelled syllable, a nathsori); the
  // width test counts `zw_length` and the two brackets, whatever is written between them.
  void put_bracketed(const char* text, std::size_t length, std::size_t zw_length) {
    char* at = put_unit_start(zw_length + 2);
    *at++ = '[';
    std::memcpy(at, text, length);
    at += length;
    *at++ = ']';
    out = at;
    column += length + 2;
  }
  // Plain text of a translated line, not its line end, as one unit of `columns` columns.
  void put_plain(const char* text, std::size_t length, std::size_t columns) {
    char* const at = put_unit_start(columns);
    std::memcpy(at, text, length);
    out = at + length;
    column += columns;
  }
  [[gnu::always_inline]] void put_plain_byte(char c) {
    char* at = nullptr;
    if (kTextBreaks && c == ' ') {
      put_closing_bracket();
      at = out;
    } else {
      at = put_unit_start(1);
    }
    *at = c;
    out = at + 1;
    column += 1;
  }
  // A word's text of `length` bytes and `columns` columns as one unit, no bracket being
  // open: copied whole (WordText::kCapacity bytes), a copy of fixed length.
  void put_whole_word(const char* text, std::size_t length, std::size_t columns) {
    assert(!in_bracket());
    char* const at = put_break_before(columns);
    std::memcpy(at, text, WordText::kCapacity);
    out = at + length;
    column += columns;
  }
  // Plain bytes of a translated line, each a unit of its own, none a line feed: `size` at
  // most kMostPlainRun, and `text` must have 16 bytes to read from where `size` is less (a
  // copy of fixed length).
  static constexpr std::size_t kMostPlainRun = 16;
  void put_plain_run(const char* text, std::size_t size) {
    assert(size <= kMostPlainRun);
    put_closing_bracket();
    if (column + size > width) {  // a break falls among them
      for (std::size_t i = 0; i < size; ++i) put_plain_byte(text[i]);
      return;
    }
    std::memcpy(out, text, kMostPlainRun);
    out += size;
    column += size;
  }
  void put_line_end() {
    put_closing_bracket();
    *out++ = '\n';
    column = 0;
  }
  // A line copied as it stands, with its line end and without a width test; a piece of a
  // long line without it, but the last.
  void put_copied_line(const char* line, std::size_t length, bool ends_line = true) {
    put_closing_bracket();
    std::memcpy(out, line, length);
    out += length;
    if (ends_line) {
      *out++ = '\n';
      column = 0;
    }
  }
  // What ends the output: the open bracket is closed, and nothing else changes.
  void put_input_end() {
    if (in_bracket()) *out++ = ']';
  }

  // Before a unit outside the open bracket: the bracket is closed, and the line is broken
  // where the unit's `columns` would pass the width. Returns where the unit goes.
  [[gnu::always_inline]] char* put_unit_start(std::size_t columns) {
    put_closing_bracket();
    return put_break_before(columns);
  }
  // The line broken where a unit of `columns` columns would pass the width, no bracket
  // being open. Returns where the unit goes.
  [[gnu::always_inline]] char* put_break_before(std::size_t columns) {
    if (column + columns > width && (!kTextBreaks || column > 0)) {
      std::memcpy(out, "\\\n", 2);
      out += 2;
      column = 0;
    }
    return out;
  }
  void put_closing_bracket() {
    if (in_bracket()) {
      *out++ = ']';
      ++column;
      mark = kOpen;
    }
  }
  // A syllable in the bracket, open or opened now: its mark, "-" or "[", or a line break
  // after closing the open bracket ("]\\\n[" or "\\\n["), where the syllable, tested as
  // `tested` columns, would pass the width. Returns where its letters go; put_in_bracket
  // then counts the `length` letters written there.
  char* put_bracket_mark(std::size_t tested) {
    if (column + tested + 1 > width) {
      std::memcpy(out, in_bracket() ? "]\\\n[" : "\\\n[", 4);
      column = 0;
      return out + (in_bracket() ? 4 : 3);
    }
    out[0] = mark;
    return out + 1;
  }
  void put_in_bracket(char* letters, std::size_t length) {
    out = letters + length;
    column += length + 1;
    mark = kJoin;
  }
};

// VX's cursor, and that of text without brackets.
using Cursor = BasicCursor<false>;
using TextCursor = BasicCursor<true>;
static_assert(sizeof(Cursor) == 4 * sizeof(std::size_t) && sizeof(TextCursor) == sizeof(Cursor),
              "four words, copied in and out of the forward reading at every word");

}  // namespace zwvx
