// The output writer: every unit the line scanner cuts reaches the output buffer here.
//
// VX syllables of the table stand in one bracket joined by "-"; a syllable the table lacks
// and a nathsori stand in brackets of their own; everything else is copied, after closing an
// open bracket. Lines of translated text are broken before a unit that would pass the line
// width (72 columns unless the settings say otherwise).
//
// The writer's one state is a Cursor: where the next byte goes, the column of the output
// line, whether a bracket is open, and the line's width. Every unit is written at a cursor
// by one of the Cursor's put_ functions. The writer's entry points (write_syllable,
// write_nathsori, write_plain, copy_line, end_input, ...) take one unit each, trace it for
// -debug2 and drop it when output is off, and put it at a cursor of their own. The word loop
// of the scanner, a fast path, takes one cursor for many units (begin_units / end_units) and
// calls the same put_ functions: both ways give the same bytes by construction.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "hangul/jamo.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "hangul/script.hpp"
#include "options/settings.hpp"
#include "writer/unit_tracer.hpp"
#include "writer/zw_words.hpp"

namespace zwvx {

namespace testing {
class Probe;
}

// What the writer needs of a syllable of modern parts, by the parts' codes (reading.hpp):
// the first piece of its VX spelling (the initial with the vowel), the finals that the 2350
// hold with them (a bit per final's jamo number) and the length of their ZW spelling; the
// final's piece, jamo number and length. A pair that is no syllable's holds no final.
struct WrittenFirstHalf {
  VxPiece piece;
  std::uint32_t held_finals;
  std::uint8_t length;
};
struct WrittenFinal {
  VxPiece piece;
  std::uint8_t jamo;
  std::uint8_t length;
};
// A final's jamo number that no syllable holds: the held finals take bits 0 to 27.
inline constexpr std::uint8_t kNoHeldFinal = 31;
static_assert(kFinalCount <= kNoHeldFinal);
extern const std::array<WrittenFirstHalf, 32 * 32> kWrittenFirstHalves;
extern const std::array<WrittenFinal, 256> kWrittenFinals;
inline const WrittenFirstHalf& written_first_half(std::uint32_t initial, std::uint32_t vowel) {
  return kWrittenFirstHalves[(initial & 31) << 5 | (vowel & 31)];
}
inline const WrittenFinal& written_final(std::uint32_t final) {
  return kWrittenFinals[final & 255];
}
// Whether the parts' codes are of the modern tables, which the tables above cover.
constexpr bool is_modern(std::uint32_t initial, std::uint32_t vowel, std::uint32_t final) {
  return code_base(JamoTableId::kInitial) <= initial &&
         initial < code_base(JamoTableId::kArchaicInitial) &&
         code_base(JamoTableId::kVowel) <= vowel && vowel < code_base(JamoTableId::kArchaicVowel) &&
         (final == 0 || (code_base(JamoTableId::kFinal) <= final &&
                         final < code_base(JamoTableId::kArchaicFinal)));
}

// The VX letters of a syllable of the table, from the two pieces of its spelling, at `out`;
// returns their number. The one layout of a syllable's letters: the cursor and the word
// cache's texts both write it here. The pieces are copied whole (8 and 4 bytes), so `out`
// must have 12 bytes of room; what passes the letters is overwritten by what follows.
inline std::size_t put_vx_letters(char* out, const VxPiece& first, const VxPiece& last) {
  std::memcpy(out, &first, sizeof first);  // its letters, NULs and length
  std::memcpy(out + first.length, last.letters.data(), 4);
  return std::size_t{first.length} + last.length;
}

// A word of syllables of the table as the cursor writes them, kept by the word cache: their
// VX spellings joined by "-". The breaks are tested at every syllable by its ZW spelling and
// counted by the VX one, so the word fits after a column where that column and its `reach`
// do not pass the width. Where a line breaks in it, the word is written syllable by
// syllable from its text, cut at the "-" (no VX spelling holds one), with the lengths of
// their ZW spellings kept for the width tests, four bits each.
struct WordText {
  static constexpr std::size_t kCapacity = 32;
  static constexpr int kMostSyllables = 16;
  std::uint8_t length;  // of the text
  std::uint8_t reach;
  std::uint8_t count;  // of the syllables
  std::array<std::uint8_t, kMostSyllables / 2> zw_lengths;
  char text[kCapacity];
  std::size_t zw_length(int i) const { return zw_lengths[i / 2] >> 4 * (i % 2) & 15u; }
};
// The text of the syllables of `readings`; false where one of them is not of the table
// (one with an archaic part included), or the text is longer than a WordText holds, or the
// syllables more. With `hangul`, their text in Hangul script (--to=hangul), as the cursor
// writes it there: precomposed syllables of any of the 11172 that follow one another,
// `reach` their columns; one with an archaic part is not kept.
bool spell_word(const Reading* readings, int count, WordText& word, bool hangul = false);
// A word of ZW (--to=zw) as the cursor writes it: its text, of `length` bytes, as one unit;
// false where it is longer than a WordText holds.
bool keep_zw_word(const char* text, std::size_t length, WordText& word);

// The writer's state at a place in the output buffer. A cursor is a value: the word loop
// keeps it in registers while it stores bytes through `out`, which a member of an object in
// memory could not be, since a store through a char pointer may alias any object.
//
// The other notations (`notation`, --to) open no bracket. In Hangul script a syllable is a
// character of its own, of two columns, put as plain text is. In ZW the writer's entry points
// hold the units (zw_words.hpp), and the word loop puts a word whose text stands alone, from
// the word cache too, as one unit of plain text.
//
// Invariant: `mark` is kJoin exactly when a "[" before a syllable of the table is still
// open; `column` counts the columns of the current output line.
struct Cursor {
  char* out;
  std::size_t column;
  char mark;  // the mark before a syllable of the table: kJoin or kOpen
  // Beside `mark`, in its padding: a cursor is four words.
  Notation notation = Notation::kVx;
  std::size_t width;  // the columns of a line

  static constexpr char kJoin = '-';
  static constexpr char kOpen = '[';
  bool in_bracket() const { return mark == kJoin; }

  // A syllable of the table, by the two pieces of its VX spelling; its ZW spelling is
  // `zw_length` bytes long. The width test measures the ZW spelling; the column then counts
  // the VX one.
  void put_syllable(VxPiece first, VxPiece last, std::size_t zw_length) {
    char* const letters = put_syllable_mark(zw_length);
    const std::size_t vx_length = put_vx_letters(letters, first, last);
    out = letters + vx_length;
    column += vx_length + 1;
    mark = kJoin;
  }
  // A syllable of modern parts, by their codes: in the open bracket where the table holds
  // it, else in a bracket of its own; in Hangul script, its character. The word loop calls
  // the form for its notation, so that the VX output's loop holds no test of the notation.
  template <Notation kTo>
  void put_syllable_in(std::uint32_t initial, std::uint32_t vowel, std::uint32_t final) {
    static_assert(kTo != Notation::kZw, "ZW is written as text, not syllable by syllable");
    assert(is_modern(initial, vowel, final) && kTo == notation);
    if constexpr (kTo == Notation::kHangul) {
      put_hangul(combination_index(initial_vowel_of(initial, vowel), final_of(final)));
    } else {
      const WrittenFirstHalf& first = written_first_half(initial, vowel);
      // A syllable without a final, as the reader hands it on where that is known to it.
      if (final == 0 && (first.held_finals & 1) != 0) {
        put_syllable(first.piece, VxPiece{}, first.length);
        return;
      }
      const WrittenFinal& last = written_final(final);
      if ((first.held_finals >> last.jamo & 1) != 0) {
        put_syllable(first.piece, last.piece, std::size_t{first.length} + last.length);
      } else {
        put_spelled_syllable(Reading::of(0, initial, vowel, final));
      }
    }
  }
  void put_syllable(std::uint32_t initial, std::uint32_t vowel, std::uint32_t final) {
    if (notation == Notation::kVx) {
      put_syllable_in<Notation::kVx>(initial, vowel, final);
    } else {
      put_syllable_in<Notation::kHangul>(initial, vowel, final);
    }
  }
  // A syllable of any parts: one with an archaic part is none of the 2350.
  void put_syllable(Reading reading) {
    if (is_modern(reading.initial(), reading.vowel(), reading.final())) {
      put_syllable(reading.initial(), reading.vowel(), reading.final());
    } else if (notation == Notation::kVx) {
      put_spelled_syllable(reading);
    } else {
      put_conjoining(reading);
    }
  }
  // A syllable the table lacks, in its canonical ZW spelling, in a bracket of its own. Out of
  // line: the rare case, kept out of the loops that put syllables of the table.
  [[gnu::noinline]] void put_spelled_syllable(Reading reading) {
    char spelling[20];
    const std::size_t length = reading.write_spelling(spelling);
    put_bracketed(spelling, length, length);
  }
  // A word from the word cache, as put_syllable writes its syllables: at once where no line
  // breaks in it, else syllable by syllable. In ZW, one unit of plain text.
  template <Notation kTo>
  void put_word_in(const WordText& word) {
    assert(kTo == notation);
    if constexpr (kTo == Notation::kZw) {
      put_zw_word(word);
    } else if constexpr (kTo == Notation::kHangul) {
      put_other_word(word);
    } else {
      if (column + word.reach > width) {
        put_broken_word(word);
        return;
      }
      out[0] = mark;
      std::memcpy(out + 1, word.text, WordText::kCapacity);  // whole: a copy of fixed length
      out += 1 + word.length;
      column += std::size_t{word.length} + 1;
      mark = kJoin;
    }
  }
  void put_word(const WordText& word) {
    if (notation == Notation::kVx) {
      put_word_in<Notation::kVx>(word);
    } else {
      put_other_word(word);
    }
  }
  void put_broken_word(const WordText& word);

  // Hangul script: a precomposed syllable by its combination number (jamo.hpp); one with an
  // archaic part in conjoining jamo, out of line; a word from the word cache, which
  // spell_word wrote so.
  void put_hangul(int combination) {
    char* const at = put_unit_start(kHangulColumns);
    out = at + put_precomposed(combination, at);
    column += kHangulColumns;
  }
  [[gnu::noinline]] void put_conjoining(Reading reading) {
    char* const at = put_unit_start(kHangulColumns);
    out = at + put_hangul_syllable(reading, at);
    column += kHangulColumns;
  }
  // A word from the word cache in Hangul script, or in ZW as one unit.
  void put_other_word(const WordText& word) {
    if (notation == Notation::kZw) {
      put_zw_word(word);
      return;
    }
    if (column + word.reach > width) {  // a break in it
      for (int i = 0; i < word.count; ++i) put_plain(word.text + 3 * i, 3, kHangulColumns);
      return;
    }
    char* const at = put_unit_start(word.reach);
    std::memcpy(at, word.text, WordText::kCapacity);  // whole: a copy of fixed length
    out = at + word.length;
    column += word.reach;
  }
  // A word of ZW, one unit that no break falls in. No bracket is open in ZW.
  void put_zw_word(const WordText& word) {
    assert(!in_bracket());
    char* const at = put_break_before(word.reach);
    std::memcpy(at, word.text, WordText::kCapacity);  // whole: a copy of fixed length
    out = at + word.length;
    column += word.reach;
  }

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
    char* const at = put_unit_start(1);
    *at = c;
    out = at + 1;
    column += 1;
  }
  // The blank after a syllable of the table, whose bracket is open in VX: put_plain_byte,
  // told that the bracket is open, which the word loop's commonest unit after a word spares the
  // test of.
  template <Notation kTo>
  void put_blank_after_syllable_in() {
    if constexpr (kTo == Notation::kVx) {
      assert(in_bracket());
      if (!in_bracket()) __builtin_unreachable();
    }
    put_plain_byte(' ');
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
  // The end of a translated line.
  void put_line_end() {
    put_closing_bracket();
    *out++ = '\n';
    column = 0;
  }
  // A line copied as it stands, with its line end and without a width test.
  void put_copied_line(const char* line, std::size_t length) {
    put_closing_bracket();
    std::memcpy(out, line, length);
    out[length] = '\n';
    out += length + 1;
    column = 0;
  }
  // What ends the output: the open bracket is closed, and nothing else changes.
  void put_input_end() {
    if (in_bracket()) *out++ = ']';
  }

 private:
  // Before a unit outside the open bracket: the bracket is closed, and the line is broken
  // where the unit's `columns` would pass the width. Returns where the unit goes.
  [[gnu::always_inline]] char* put_unit_start(std::size_t columns) {
    put_closing_bracket();
    return put_break_before(columns);
  }
  // The line broken where a unit of `columns` columns would pass the width, no bracket
  // being open. Returns where the unit goes.
  [[gnu::always_inline]] char* put_break_before(std::size_t columns) {
    if (column + columns > width) {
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
  // The mark before a syllable of the table whose ZW spelling is `zw_length` bytes long:
  // "-" or "[", or a line break, after closing the open bracket ("]\\\n[" or "\\\n[").
  // Returns where its letters go.
  char* put_syllable_mark(std::size_t zw_length) {
    if (column + zw_length + 1 > width) {
      std::memcpy(out, in_bracket() ? "]\\\n[" : "\\\n[", 4);
      column = 0;
      return out + (in_bracket() ? 4 : 3);
    }
    out[0] = mark;
    return out + 1;
  }
};

static_assert(sizeof(Cursor) == 4 * sizeof(std::size_t),
              "four words, copied in and out of the forward reading at every word");

class OutputWriter {
 public:
  // The most bytes of marks around one unit: a "]", a line break, and for a nathsori its
  // brackets around a lone-jamo text of up to 6 bytes.
  static constexpr std::size_t kMostMarks = 12;
  // The room a syllable takes at a cursor: its marks and its letters copied whole.
  static constexpr std::size_t kMostSyllableBytes = kMostMarks + 20;
  static constexpr std::size_t kMostNathsoriBytes = longest_nathsori_spelling();

  OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
               OutputBuffer& trace);

  // A translated line's units, between begin_line and end_line. With `direct` (where the
  // line's fast paths allow it: output on, no unit traced) the writer need not look for a
  // trace or for output being off at each unit.
  void begin_line(bool direct);
  void end_line() {
    if (!takes("\n", 1)) return;
    if (holds_zw_units()) put_zw_units(nullptr);
    write_at(1, [](Cursor& c) { c.put_line_end(); });
  }

  // The entry points, a unit each.
  // A syllable as read.
  void write_syllable(Reading reading) {
    if (!direct_ && !trace_and_keep_syllable(reading)) return;
    if (zw_words_ != nullptr) [[unlikely]] {
      hold_zw_syllable(reading);
      return;
    }
    write_at(1, [reading](Cursor& c) { c.put_syllable(reading); });
  }
  // Syllables as read, one after another, as write_syllable writes each: `next()` gives the
  // next reading, and one that is no syllable after the last.
  template <typename Next>
  void write_syllables(Next&& next);
  // A word from the word cache; only in a direct line, where the cache serves.
  void write_word(const WordText& word) {
    assert(direct_ && zw_words_ == nullptr);
    write_at(WordText::kMostSyllables, [&word](Cursor& c) { c.put_word(word); });
  }
  // One character of plain text of `length` bytes (at most 4) that takes `columns` columns
  // on a terminal (a UTF-8 character).
  void write_character(const char* text, std::size_t length, std::size_t columns) {
    if (!takes(text, length)) return;
    if (holds_zw_units()) put_zw_units(text);
    write_at(1, [=](Cursor& c) { c.put_plain(text, length, columns); });
  }
  // A nathsori, by the canonical spelling the nathsori reader hands on.
  void write_nathsori(const char* spelling, std::size_t length);
  // Plain text of a translated line, as one unit, not its line end.
  void write_plain(const char* text, std::size_t length) {
    if (!takes(text, length)) return;
    if (holds_zw_units()) put_zw_units(text);
    if (length == 1) {
      write_at(1, [c = *text](Cursor& cursor) { cursor.put_plain_byte(c); });
    } else {
      write_bytes_at(length + kMostMarks, [=](Cursor& c) { c.put_plain(text, length, length); });
    }
  }
  // A line copied unchanged, with its line end.
  void copy_line(const char* line, std::size_t length);
  // The end of input.
  void end_input() {
    if (settings_.output_enabled == 0) return;
    if (holds_zw_units()) put_zw_units(nullptr);
    write_at(1, [](Cursor& c) { c.put_input_end(); });
  }

  // ZW (--to=zw): the recognized units are held in `words` until what follows them is
  // known, and then written as the text it spells them in; null for the other notations.
  void hold_zw_units_in(ZwWords* words) { zw_words_ = words; }
  bool holds_zw_units() const { return zw_words_ != nullptr && zw_words_->holds_units(); }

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
  bool trace_and_keep_syllable(Reading reading);
  void hold_zw_syllable(Reading reading);
  // Writes the units held, before the unit whose text begins at `next` (null: none).
  void put_zw_units(const char* next);
  void put_zw_text(std::string_view text);

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& out_;
  UnitTracer tracer_;
  // A width no line reaches: a line's columns, a few at most for each of its bytes, stay far
  // below half the range of size_t, where it is 32 bits wide too.
  static constexpr std::size_t kNoBreaks = std::numeric_limits<std::size_t>::max() / 2;
  static_assert(kNoBreaks / 8 > kMaxLineLength);

  // The state between units: its `out` is set only in a cursor that begin_bytes makes.
  Cursor state_{nullptr, 0, Cursor::kOpen, Notation::kVx, 72};
  bool direct_ = false;  // the current line's units need no trace and no test of output
  ZwWords* zw_words_ = nullptr;
};

template <typename Next>
void OutputWriter::write_syllables(Next&& next) {
  if (!direct_ || !holds_syllables(1) || zw_words_ != nullptr) {
    for (Reading reading = next(); reading.is_syllable(); reading = next()) {
      write_syllable(reading);
    }
    return;
  }
  Cursor cursor = begin_units(1);
  const char* const limit = room_limit(1);
  for (Reading reading = next(); reading.is_syllable(); reading = next()) {
    cursor.put_syllable(reading);
    keep_room(1, limit, cursor);
  }
  end_units(cursor);
}

// The narrowest line width that holds, after a break, every unit the writer keeps whole in
// its brackets: a syllable the table lacks in its ZW spelling, one of the table in its VX
// spelling (which may be a letter longer), a nathsori's lone-jamo text; each with its two
// brackets. A narrower line would break before every such unit and still not hold it.
std::size_t narrowest_width();

// The output buffer of a run holds the longest unit, a whole line, with its marks, and the
// syllables that the scanner writes at a cursor at once (word_loop.hpp), so that no unit
// ever passes its end.
static_assert(OutputBuffer::kDefaultCapacity >= kMaxLineLength + OutputWriter::kMostMarks);
// The marks around a unit: "]" and a line break, or a nathsori's brackets around a
// lone-jamo text of at most 6 bytes, or a line break's four bytes before a syllable.
static_assert(OutputWriter::kMostMarks >= 2 + 2 + 6 && OutputWriter::kMostMarks >= 4);
// A run of plain bytes at the cursor, its "]" and whole copy, takes no more room than a
// syllable; so does a character of at most 4 bytes with its marks.
static_assert(1 + Cursor::kMostPlainRun <= OutputWriter::kMostSyllableBytes);
// A syllable at the cursor: its marks and a spelling of at most 7 letters, copied in pieces
// of 8 and 4 bytes (put_vx_letters), or 19 in a bracket of its own, and a nathsori's
// spelling, at most as long, after its prefix.
static_assert(OutputWriter::kMostSyllableBytes >= 4 + 8 + 4 &&
              OutputWriter::kMostSyllableBytes >= 3 + 19 + 1);

}  // namespace zwvx
