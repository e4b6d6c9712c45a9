// The output dispatch and writer: every unit the line scanner cuts reaches standard output
// through output_unit.
//
// VX syllables of the table stand in one bracket joined by "-"; a syllable the table lacks
// and a nathsori stand in brackets of their own; everything else is copied, after closing an
// open bracket. Lines of translated text are broken before a unit that would pass column 72
// (the width the settings give).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "hangul/jamo.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"

namespace zwvx {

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

class OutputWriter {
 public:
  // For output_unit: the syllable index of a recognized unit is not known and is looked up.
  static constexpr std::int16_t kLookUp = -2;
  // The most bytes of marks around one unit: a "]", a line break, and for a nathsori its
  // brackets around a lone-jamo text of up to 6 bytes.
  static constexpr std::size_t kMostMarks = 12;

  OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
               OutputBuffer& trace);

  // Hands on one unit of `length` bytes. `unit` is null for the end-of-input call.
  // `recognized`: a canonical spelling from a recognizer (NUL-terminated); `vowel_found`:
  // 1 for a syllable, 0 for a nathsori; `translate`: 0 for untranslated text, its line end
  // and the end-of-input call.
  // `index` may give the syllable index of a recognized syllable when the reader knows it;
  // it must be what find_syllable gives for the unit.
  // `columns` is what a plain unit counts on its line, where that is not its length (kBytes).
  static constexpr std::size_t kBytes = ~std::size_t{0};
  void output_unit(const char* unit, std::size_t length, bool recognized, bool vowel_found,
                   bool translate, std::int16_t index = kLookUp, std::size_t columns = kBytes);

  // The units of a translated line as the scanner cuts them, between begin_line and
  // end_line. Each writes what output_unit writes for it, and with `direct` (where the
  // line's fast paths allow it: output enabled, no unit traced) straight into the buffer.
  void begin_line(bool direct) {
    direct_ = direct;
    width_ = settings_.line_width != 0 ? settings_.line_width : kNoBreaks;
  }
  // A syllable as read.
  void write_reading(Reading reading) {
    if (direct_) {
      Cursor cursor = begin_syllables(1);
      put_reading(cursor, reading);
      end_syllables(cursor);
      return;
    }
    char spelling[20];
    const std::size_t length = reading.write_spelling(spelling);
    output_unit(spelling, length, true, true, true, reading.syllable_index());
  }
  // Syllables as read, one after another, as write_reading writes each: `next()` gives
  // the next reading, and one that is no syllable after the last.
  template <typename Next>
  void write_readings(Next&& next) {
    if (!direct_ || !holds_syllables(1)) {
      for (Reading reading = next(); reading.is_syllable(); reading = next()) {
        write_reading(reading);
      }
      return;
    }
    Cursor cursor = begin_syllables(1);
    const char* const limit = room_limit(1);
    for (Reading reading = next(); reading.is_syllable(); reading = next()) {
      put_reading(cursor, reading);
      keep_room(1, limit, cursor);
    }
    end_syllables(cursor);
  }
  // One character of plain text of `length` bytes that takes `columns` columns on a
  // terminal (a UTF-8 character).
  void write_character(const char* text, std::size_t length, std::size_t columns) {
    if (direct_) {
      Cursor cursor = begin_syllables(1);  // a character takes less room than a syllable
      put_character(cursor, text, length, columns);
      end_syllables(cursor);
    } else {
      output_unit(text, length, false, false, true, kLookUp, columns);
    }
  }
  // A nathsori, by the canonical spelling the nathsori reader hands on.
  void write_nathsori(const char* spelling, std::size_t length) {
    output_unit(spelling, length, true, false, true);
  }
  // Plain text of a translated line, not its line end.
  void write_plain(const char* text, std::size_t length) {
    if (direct_ && length == 1) {
      write_plain_byte(*text);
    } else {
      output_unit(text, length, false, false, true);
    }
  }
  // The end of a translated line.
  void end_line() {
    if (direct_) {
      write_line_end();
    } else {
      output_unit("\n", 1, false, false, true);
    }
  }
  // A line copied unchanged, with its line end.
  void copy_line(const char* line, std::size_t length) {
    output_unit(line, length, false, false, false);
    output_unit("\n", 1, false, false, false);
  }
  // The end of input.
  void end_input() { output_unit(nullptr, 0, false, false, false); }

  // The bytes the output buffer holds at once.
  std::size_t output_capacity() const { return out_.capacity(); }

  // Syllables, and the plain bytes among them, written through a cursor that holds the
  // writer's state, so that the compiler keeps it in locals while bytes are stored, rather
  // than reading it again from the writer after each:
  // begin_syllables makes room for `count` syllables and takes the state into the cursor,
  // end_syllables makes what was written at the cursor output. Syllables that are not ended
  // leave no trace. The buffer must hold that many (holds_syllables); it holds one unit,
  // as write_output asserts too.
  struct Cursor {
    char* out;
    std::size_t column;
    // The mark before a syllable of the table: "-" while a bracket is open, else "[".
    char mark;
    std::size_t width;  // the columns of a line
    bool in_bracket() const { return mark == kJoin; }
  };
  static constexpr char kJoin = '-';
  static constexpr char kOpen = '[';
  static constexpr std::size_t kMostSyllableBytes = kMostMarks + 20;  // a spelling's room
  Cursor begin_syllables(std::size_t count) {
    [[maybe_unused]] const bool room = out_.reserve(count * kMostSyllableBytes);
    assert(room);
    return Cursor{out_.room(), out_column_, in_bracket_ != 0 ? kJoin : kOpen, width_};
  }
  void end_syllables(const Cursor& cursor) {
    out_.commit(static_cast<std::size_t>(cursor.out - out_.room()));
    out_column_ = static_cast<std::uint32_t>(cursor.column);
    in_bracket_ = cursor.in_bracket() ? 1 : 0;
  }

  // A syllable of the table, by the two pieces of its VX spelling; its ZW spelling is
  // `length` bytes long. The pieces are taken as values, so that nothing stored at the
  // cursor is taken to change them.
  static void put_syllable(Cursor& cursor, VxPiece first, VxPiece last, std::size_t length) {
    const std::size_t vx_length = std::size_t{first.length} + last.length;
    char* const out = put_syllable_marks(cursor, length);
    std::memcpy(out, &first, sizeof first);  // its letters, NULs and length
    std::memcpy(out + first.length, last.letters.data(), 4);
    cursor.out = out + vx_length;
    cursor.column += vx_length + 1;
    cursor.mark = kJoin;
  }
  // What put_syllable writes before the letters of a syllable whose ZW spelling is `length`
  // bytes long; returns where they go. The width test measures the ZW spelling; the column
  // then counts the VX one.
  static char* put_syllable_marks(Cursor& cursor, std::size_t length) {
    char* const out = cursor.out;
    if (cursor.column + length + 1 > cursor.width) {
      // A line break, after closing the bracket when one is open: "]\\\n[" or "\\\n[".
      std::memcpy(out, cursor.in_bracket() ? "]\\\n[" : "\\\n[", 4);
      cursor.column = 0;
      return out + (cursor.in_bracket() ? 4 : 3);
    }
    out[0] = cursor.mark;
    return out + 1;
  }
  // A syllable of the table by its parts' codes: the two pieces of its VX spelling and the
  // length of its ZW spelling, as put_syllable takes them; false where the table lacks it.
  // Modern parts only (is_modern), which the written tables cover.
  struct TableSyllable {
    VxPiece first;
    VxPiece last;
    std::size_t length;
  };
  static bool table_syllable(std::uint32_t initial, std::uint32_t vowel, std::uint32_t final,
                             TableSyllable& syllable) {
    assert(is_modern(initial, vowel, final));
    const WrittenFirstHalf& first = written_first_half(initial, vowel);
    const WrittenFinal& last = written_final(final);  // none: no piece, of length 0
    syllable = {first.piece, last.piece, std::size_t{first.length} + last.length};
    return (first.held_finals >> last.jamo & 1) != 0;
  }
  // A syllable by its parts' codes, as output_unit writes the reading's spelling: the
  // only way from a reading to output. Modern parts only. What table_syllable tells, with
  // the syllable without a final taken first.
  static void put_reading(Cursor& cursor, std::uint32_t initial, std::uint32_t vowel,
                          std::uint32_t final) {
    assert(is_modern(initial, vowel, final));
    const WrittenFirstHalf& first = written_first_half(initial, vowel);
    // A syllable without a final, as the reader hands it on where that is known to it.
    if (final == 0 && (first.held_finals & 1) != 0) {
      put_syllable(cursor, first.piece, VxPiece{}, first.length);
      return;
    }
    const WrittenFinal& last = written_final(final);
    if ((first.held_finals >> last.jamo & 1) != 0) {
      put_syllable(cursor, first.piece, last.piece, std::size_t{first.length} + last.length);
    } else {
      put_spelled_reading(cursor, Reading::of(0, initial, vowel, final));
    }
  }

  // A word of syllables of the table as put_reading writes it after the mark before its
  // first syllable, where no line breaks in it: its VX spellings joined by "-". The breaks
  // are tested at every syllable by its ZW spelling and counted by the VX one, so the
  // word fits after a column where that column and its `reach` do not pass the width.
  //
  // Where a line breaks in it, the word is written syllable by syllable from its text, cut
  // at the "-" (no VX spelling holds one), with the lengths of their ZW spellings kept for
  // the tests, four bits each.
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
  // (one with an archaic part included), or the text is longer than a WordText holds, or
  // the syllables more.
  static bool spell_word(const Reading* readings, int count, WordText& word);
  // Writes the word at the cursor, as put_reading would write its syllables: at once where
  // no line breaks in it, else syllable by syllable (put_broken_word).
  static void put_word(Cursor& cursor, const WordText& word) {
    if (cursor.column + word.reach > cursor.width) {
      cursor = put_broken_word(cursor, word);
      return;
    }
    char* const out = cursor.out;
    out[0] = cursor.mark;
    std::memcpy(out + 1, word.text, WordText::kCapacity);  // whole: a copy of fixed length
    cursor.out = out + 1 + word.length;
    cursor.column += std::size_t{word.length} + 1;
    cursor.mark = kJoin;
  }
  // The cursor is taken and given back as a value, so that the caller's stays in
  // registers.
  [[nodiscard]] static Cursor put_broken_word(Cursor cursor, const WordText& word);

  // The same for a reading of any parts: one with an archaic part is none of the 2350.
  static void put_reading(Cursor& cursor, Reading reading) {
    if (is_modern(reading.initial(), reading.vowel(), reading.final())) {
      put_reading(cursor, reading.initial(), reading.vowel(), reading.final());
    } else {
      put_spelled_reading(cursor, reading);
    }
  }

  // A syllable the table lacks, in its ZW spelling of `length` bytes, in a bracket of its
  // own.
  static void put_spelled_syllable(Cursor& cursor, const char* spelling, std::size_t length) {
    put_spelled(cursor, length,
                [spelling, length](char* out) { std::memcpy(out, spelling, length); });
  }
  // A reading of a syllable the table lacks, its canonical spelling written in place.
  static void put_spelled_reading(Cursor& cursor, Reading reading) {
    put_spelled(cursor, reading.spelling_length(), [reading](char* out) {
      reading.write_spelling(out);  // and a NUL after it, which the "]" covers
    });
  }
  // The two above: `spell(out)` writes the spelling of `length` bytes at `out`.
  template <typename Spell>
  static void put_spelled(Cursor& cursor, std::size_t length, Spell&& spell) {
    char* out = cursor.out;
    if (cursor.in_bracket()) {
      *out++ = ']';
      ++cursor.column;
    }
    // The test counts the unit and its two brackets only.
    if (cursor.column + length + 2 > cursor.width) {
      *out++ = '\\';
      *out++ = '\n';
      cursor.column = 0;
    }
    *out++ = '[';
    spell(out);
    out += length;
    *out++ = ']';
    cursor.out = out;
    cursor.column += length + 2;
    cursor.mark = kOpen;
  }
  // One byte of plain text, not a line feed.
  static void put_plain_byte(Cursor& cursor, char c) {
    char* out = cursor.out;
    std::size_t column = cursor.column;
    if (cursor.in_bracket()) {
      *out++ = ']';
      ++column;
    }
    if (column + 1 > cursor.width) {
      *out++ = '\\';
      *out++ = '\n';
      column = 0;
    }
    *out++ = c;
    cursor.out = out;
    cursor.column = column + 1;
    cursor.mark = kOpen;
  }
  // A blank after a syllable of the table, whose bracket is open, as put_plain_byte writes
  // it.
  static void put_blank_after_syllable(Cursor& cursor) {
    assert(cursor.in_bracket());
    char* const out = cursor.out;
    if (cursor.column + 2 > cursor.width) {
      std::memcpy(out, "]\\\n ", 4);
      cursor.out = out + 4;
      cursor.column = 1;
    } else {
      std::memcpy(out, "] ", 2);
      cursor.out = out + 2;
      cursor.column += 2;
    }
    cursor.mark = kOpen;
  }
  // Plain bytes of a translated line, none a line feed, as put_plain_byte writes each:
  // `size` at most kMostPlainRun, and `text` must have 16 bytes to read from where `size`
  // is less (a copy of fixed length).
  static constexpr std::size_t kMostPlainRun = 16;
  static void put_plain_run(Cursor& cursor, const char* text, std::size_t size) {
    assert(size <= kMostPlainRun);
    char* out = cursor.out;
    std::size_t column = cursor.column;
    if (cursor.in_bracket()) {
      *out++ = ']';
      ++column;
      cursor.mark = kOpen;
    }
    if (column + size > cursor.width) {  // a break falls among them
      cursor.out = out;
      cursor.column = column;
      for (std::size_t i = 0; i < size; ++i) put_plain_byte(cursor, text[i]);
      return;
    }
    std::memcpy(out, text, kMostPlainRun);
    cursor.out = out + size;
    cursor.column = column + size;
  }
  // A character of plain text of at most 4 bytes, which takes `columns` columns.
  static void put_character(Cursor& cursor, const char* text, std::size_t length,
                            std::size_t columns) {
    char* out = cursor.out;
    std::size_t column = cursor.column;
    if (cursor.in_bracket()) {
      *out++ = ']';
      ++column;
    }
    if (column + columns > cursor.width) {
      *out++ = '\\';
      *out++ = '\n';
      column = 0;
    }
    std::memcpy(out, text, length);
    cursor.out = out + length;
    cursor.column = column + columns;
    cursor.mark = kOpen;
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
  void keep_room(std::size_t count, const char* limit, Cursor& cursor) {
    assert(limit == room_limit(count));
    if (cursor.out <= limit) return;
    end_syllables(cursor);
    cursor = begin_syllables(count);
  }

  bool in_bracket() const { return in_bracket_ != 0; }
  std::uint32_t out_column() const { return out_column_; }

 private:
  void write_spelled_syllable(const char* spelling, std::size_t length) {
    Cursor cursor = begin_syllables(1);
    put_spelled_syllable(cursor, spelling, length);
    end_syllables(cursor);
  }

  // The end of a translated line.
  void write_line_end() {
    Cursor cursor = begin_syllables(1);
    if (cursor.in_bracket()) *cursor.out++ = ']';
    *cursor.out++ = '\n';
    end_syllables(Cursor{cursor.out, 0, kOpen, width_});
  }

  void write_plain_byte(char c) {
    Cursor cursor = begin_syllables(1);  // a plain byte takes less room than a syllable
    put_plain_byte(cursor, c);
    end_syllables(cursor);
  }

  void write_output(bool recognized, const char* unit, std::size_t length, std::int16_t index,
                    bool spelled, bool translate, std::size_t columns = kBytes);

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& out_;
  OutputBuffer& trace_;
  // A width no line reaches: the longest line's units, in any number of columns each, stay
  // far below it.
  static constexpr std::size_t kNoBreaks = std::size_t{1} << 40;

  std::int16_t in_bracket_ = 0;   // a "[" before a VX syllable is still open
  std::uint32_t out_column_ = 0;  // columns counted on the current output line
  bool direct_ = false;           // units written straight into the buffer in this line
  std::size_t width_ = 72;        // the settings' line width when the line began
};

// The narrowest line width that holds, after a break, every unit the writer keeps whole in
// its brackets: a syllable the table lacks in its ZW spelling, one of the table in its VX
// spelling (which may be a letter longer), a nathsori's lone-jamo text; each with its two
// brackets. A narrower line would break before every such unit and still not hold it.
std::size_t narrowest_width();

// The output buffer of a run holds the longest unit, a whole line, with its marks, and the
// syllables that the scanner writes at a cursor at once (line_scanner.hpp), so that no
// unit ever passes its end.
static_assert(OutputBuffer::kDefaultCapacity >= kMaxLineLength + OutputWriter::kMostMarks);
// The marks around a unit: "]" and a line break, or a nathsori's brackets around a
// lone-jamo text of at most 6 bytes, or a line break's four bytes before a syllable.
static_assert(OutputWriter::kMostMarks >= 2 + 2 + 6 && OutputWriter::kMostMarks >= 4);
// A run of plain bytes at the cursor, its "]" and whole copy, takes no more room than a
// syllable.
static_assert(1 + OutputWriter::kMostPlainRun <= OutputWriter::kMostSyllableBytes);
// A syllable at the cursor: its marks and a spelling of at most 7 letters, copied in pieces
// of 8 and 4 bytes (put_syllable), or 19 in a bracket of its own.
static_assert(OutputWriter::kMostSyllableBytes >= 4 + 8 + 4 &&
              OutputWriter::kMostSyllableBytes >= 3 + 19);

}  // namespace zwvx
