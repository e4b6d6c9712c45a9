// The output writer: every unit the line scanner cuts reaches the output buffer here.
//
// The writer is compiled for one notation (vx.hpp, hangul.hpp, zw.hpp), the template
// parameter `N`, which puts the syllables, words and nathsoris; everything else is copied,
// after closing an open bracket. Lines of translated text are broken before a unit that
// would pass the line width (72 columns unless the settings say otherwise).
//
// The writer's one state is a Cursor (cursor.hpp): where the next byte goes, the column of
// the output line, whether a bracket is open, and the line's width. The writer's entry
// points (write_syllable, write_nathsori, write_plain, copy_line, end_input, ...) take one
// unit each, trace it for -debug2 and drop it when output is off, and put it at a cursor
// of their own. The word loop of the scanner, a fast path, takes one cursor for many units
// (begin_units / end_units) and calls the same functions of the notation: both ways give
// the same bytes by construction.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"
#include "writer/cursor.hpp"
#include "writer/hangul.hpp"
#include "writer/unit_tracer.hpp"
#include "writer/vx.hpp"
#include "writer/zw.hpp"

namespace zwvx {

namespace testing {
class Probe;
}

// The room the writer's units take at a cursor, whatever the notation.
struct UnitRoom {
  // The most bytes of marks around one unit: a "]", a line break, and for a nathsori its
  // brackets around a lone-jamo text of up to 6 bytes.
  static constexpr std::size_t kMostMarks = 12;
  // The room a syllable takes at a cursor: its marks and its letters copied whole.
  static constexpr std::size_t kMostSyllableBytes = kMostMarks + 20;
  static constexpr std::size_t kMostNathsoriBytes = longest_nathsori_spelling();
};

template <typename N>
class OutputWriter : public UnitRoom {
 public:
  using Cursor = typename N::Cursor;
  OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
               OutputBuffer& trace)
      : settings_(settings), debug_(debug), out_(out), tracer_(trace), units_(settings) {}

  // A translated line's units, between begin_line and end_line. With `direct` (where the
  // line's fast paths allow it: output on, no unit traced) the writer need not look for a
  // trace or for output being off at each unit.
  void begin_line(bool direct) {
    direct_ = direct;
    state_.width = settings_.line_width != 0 ? settings_.line_width : kNoBreaks;
  }
  void end_line() {
    if (!takes("\n", 1)) return;
    end_held_units(nullptr);
    write_at(1, [](Cursor& c) { c.put_line_end(); });
  }

  // The entry points, a unit each.
  // A syllable as read.
  void write_syllable(Reading reading) {
    if (!direct_ && !trace_and_keep_syllable(reading)) return;
    if constexpr (N::kHoldsUnits) {
      hold_syllable(reading);
    } else {
      write_at(1, [reading](Cursor& c) { N::put_syllable(c, reading); });
    }
  }
  // Syllables as read, one after another, as write_syllable writes each: `next()` gives the
  // next reading, and one that is no syllable after the last.
  template <typename Next>
  void write_syllables(Next&& next);
  // A word from the word cache; only in a direct line, where the cache serves.
  void write_word(const WordText& word) {
    assert(direct_ && !holds_units());
    write_at(WordText::kMostSyllables, [&word](Cursor& c) { N::put_word(c, word); });
  }
  // One character of plain text of `length` bytes (at most 4) that takes `columns` columns
  // on a terminal (a UTF-8 character).
  void write_character(const char* text, std::size_t length, std::size_t columns) {
    if (!takes(text, length)) return;
    end_held_units(text);
    write_at(1, [=](Cursor& c) { c.put_plain(text, length, columns); });
  }
  // A nathsori, by the canonical spelling the nathsori reader hands on.
  void write_nathsori(const char* spelling, std::size_t length) {
    if (!direct_ && debug_.debug2 != 0) tracer_.trace_nathsori(spelling, length);
    if (settings_.output_enabled == 0) return;
    if constexpr (N::kHoldsUnits) {
      std::string_view spilled;
      units_.add_nathsori(spelling, length, spilled);
      if (!spilled.empty()) put_held_text(spilled);
    } else {
      assert(length <= kMostNathsoriBytes);
      const char prefix = settings_.nath_prefix;
      write_bytes_at(kMostNathsoriBytes + 1 + kMostMarks,
                     [=](Cursor& c) { N::put_nathsori(c, spelling, length, prefix); });
    }
  }
  // Plain text of a translated line, as one unit, not its line end.
  void write_plain(const char* text, std::size_t length) {
    if (!takes(text, length)) return;
    end_held_units(text);
    if (length == 1) {
      write_at(1, [c = *text](Cursor& cursor) { cursor.put_plain_byte(c); });
    } else {
      write_bytes_at(length + kMostMarks, [=](Cursor& c) { c.put_plain(text, length, length); });
    }
  }
  // A line copied unchanged, with its line end; a piece of a long line without it, but the
  // last.
  void copy_line(const char* line, std::size_t length, bool ends_line = true) {
    end_held_units(nullptr);
    if (settings_.output_enabled == 0) {  // traced, as a translated line's units are
      if (debug_.debug2 != 0) {
        tracer_.trace_text(line, length);
        if (ends_line) tracer_.trace_text("\n", 1);
      }
      return;
    }
    write_bytes_at(length + 2, [=](Cursor& c) { c.put_copied_line(line, length, ends_line); });
  }
  void end_input() {
    if (settings_.output_enabled == 0) return;
    end_held_units(nullptr);
    write_at(1, [](Cursor& c) { c.put_input_end(); });
  }

  // Whether the notation holds units that wait for what follows them (ZW); the scanner takes
  // what follows by the rules then. Never, for a notation that writes each as it comes.
  bool holds_units() const { return units_.holds_units(); }
  // What a notation that holds its units spells them with, which the word loop spells its
  // words with too.
  typename N::Units& units() { return units_; }

  // The cursor of the fast path: begin_units makes room for `syllables` syllables and
  // takes the writer's state into a cursor; end_units makes what was written at it output
  // and its state the writer's. Units put at a cursor that is not ended leave no trace. The
  // buffer must hold that many (holds_syllables).
  Cursor begin_units(std::size_t syllables) { return begin_bytes(syllables * kMostSyllableBytes); }
  void end_units(const Cursor& cursor) {
    out_.commit(static_cast<std::size_t>(cursor.out - out_.room()));
    state_ = cursor;
  }
  // Whether the buffer can hold `count` syllables at a cursor at all.
  bool holds_syllables(std::size_t count) const {
    return out_.capacity() >= count * kMostSyllableBytes;
  }
  // The last place of a cursor with room for `count` more syllables after it, which does
  // not move; only where holds_syllables. keep_room keeps it so: when the syllables do not
  // fit, what was written at the cursor becomes output and the cursor starts anew.
  const char* room_limit(std::size_t count) const {
    assert(holds_syllables(count));
    return out_.end() - count * kMostSyllableBytes;
  }
  [[gnu::always_inline]] void keep_room(std::size_t count, const char* limit, Cursor& cursor) {
    assert(limit == room_limit(count));
    if (cursor.out <= limit) return;
    end_units(cursor);
    cursor = begin_units(count);
  }
  // The bytes the output buffer holds at once.
  std::size_t output_capacity() const { return out_.capacity(); }

 private:
  friend class testing::Probe;

  [[gnu::always_inline]] Cursor begin_bytes(std::size_t room) {
    // The program's buffer holds every unit with its marks (the checks after the class); a
    // smaller one, which only tests make, must hold the units they write.
    [[maybe_unused]] const bool fits = out_.reserve(room);
    assert(fits);
    Cursor cursor = state_;
    cursor.out = out_.room();
    return cursor;
  }
  // Puts one unit at a cursor with room for a syllable, or for `room` bytes.
  template <typename Put>
  void write_at(std::size_t syllables, Put&& put) {
    write_bytes_at(syllables * kMostSyllableBytes, put);
  }
  template <typename Put>
  void write_bytes_at(std::size_t room, Put&& put) {
    Cursor cursor = begin_bytes(room);
    put(cursor);
    end_units(cursor);
  }
  // Whether a unit of plain text is to be written; where the line is not direct, it is
  // traced first.
  bool takes(const char* text, std::size_t length) {
    if (direct_) return true;
    if (debug_.debug2 != 0) tracer_.trace_text(text, length);
    return settings_.output_enabled != 0;
  }
  bool trace_and_keep_syllable(Reading reading) {
    if (debug_.debug2 != 0) tracer_.trace_syllable(reading);
    return settings_.output_enabled != 0;
  }
  void hold_syllable(Reading reading) {
    std::string_view spilled;
    units_.add_syllable(reading, spilled);
    if (!spilled.empty()) put_held_text(spilled);
  }
  // Writes the units held, if any, before the unit whose text begins at `next` (null:
  // none).
  void end_held_units(const char* next) {
    if constexpr (N::kHoldsUnits) {
      if (units_.holds_units()) put_held_text(units_.spell(next));
    }
  }
  void put_held_text(std::string_view text) {
    write_bytes_at(text.size() + kMostMarks,
                   [text](Cursor& c) { c.put_plain(text.data(), text.size(), text.size()); });
  }

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& out_;
  UnitTracer tracer_;
  // A width no line reaches: a line's columns, a few at most for each of its bytes, stay far
  // below half the range of size_t, where it is 32 bits wide too.
  static constexpr std::size_t kNoBreaks = std::numeric_limits<std::size_t>::max() / 2;
  static_assert(kNoBreaks / 8 > kMaxLineLength);

  // The state between units: its `out` is set only in a cursor that begin_bytes makes.
  Cursor state_{nullptr, 0, Cursor::kOpen, 72};
  bool direct_ = false;  // the current line's units need no trace and no test of output
  typename N::Units units_;
};

template <typename N>
template <typename Next>
void OutputWriter<N>::write_syllables(Next&& next) {
  if constexpr (!N::kHoldsUnits) {
    if (direct_ && holds_syllables(1)) {
      Cursor cursor = begin_units(1);
      const char* const limit = room_limit(1);
      for (Reading reading = next(); reading.is_syllable(); reading = next()) {
        N::put_syllable(cursor, reading);
        keep_room(1, limit, cursor);
      }
      end_units(cursor);
      return;
    }
  }
  for (Reading reading = next(); reading.is_syllable(); reading = next()) {
    write_syllable(reading);
  }
}

// The output buffer of a run holds the longest unit, a whole line, with its marks, and the
// syllables that the scanner writes at a cursor at once (word_loop.hpp), so that no unit
// ever passes its end.
static_assert(OutputBuffer::kDefaultCapacity >= kMaxLineLength + UnitRoom::kMostMarks);
// The marks around a unit: "]" and a line break, or a nathsori's brackets around a
// lone-jamo text of at most 6 bytes, or a line break's four bytes before a syllable.
static_assert(UnitRoom::kMostMarks >= 2 + 2 + 6 && UnitRoom::kMostMarks >= 4);
// A run of plain bytes at the cursor, its "]" and whole copy, takes no more room than a
// syllable; so does a character of at most 4 bytes with its marks.
static_assert(1 + zwvx::Cursor::kMostPlainRun <= UnitRoom::kMostSyllableBytes);
// A syllable at the cursor: its marks and a spelling of at most 7 letters, copied in pieces
// of 8 and 4 bytes (put_vx_letters), or 19 in a bracket of its own, and a nathsori's
// spelling, at most as long, after its prefix.
static_assert(UnitRoom::kMostSyllableBytes >= 4 + 8 + 4 &&
              UnitRoom::kMostSyllableBytes >= 3 + 19 + 1);

}  // namespace zwvx
