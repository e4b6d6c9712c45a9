#include "writer/output_writer.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>

#include "hangul/syllables.hpp"
#include "writer/lone_jamo_text.hpp"

namespace zwvx {
namespace {

constexpr std::array<WrittenFirstHalf, 32 * 32> make_written_first_halves() {
  std::array<WrittenFirstHalf, 32 * 32> halves{};
  for (std::uint32_t initial = 0; initial < 32; ++initial) {
    for (std::uint32_t row = 0; row < 32; ++row) {
      const std::uint32_t vowel = code_base(JamoTableId::kVowel) + row;
      WrittenFirstHalf& half = halves[initial << 5 | row];
      half.length = static_cast<std::uint8_t>(initial_length(initial) + later_length(vowel));
      const int initial_vowel = initial_vowel_of(initial, vowel);
      if (row == 0 || initial_vowel < 0) continue;  // no vowel, or no part of a table
      half.piece = vx_initial_vowel(initial_vowel);
      half.held_finals = held_finals(initial_vowel);
    }
  }
  return halves;
}

constexpr std::array<WrittenFinal, 256> make_written_finals() {
  std::array<WrittenFinal, 256> finals{};
  for (std::uint32_t code = 0; code < 256; ++code) {
    WrittenFinal& final = finals[code];
    final.length = later_length(code);
    final.jamo = kNoHeldFinal;
    const bool is_final = code == 0 || code >= code_base(JamoTableId::kFinal);
    const int number = final_of(code);
    if (!is_final || number < 0) continue;
    final.piece = vx_final_piece(number);
    final.jamo = static_cast<std::uint8_t>(number);
  }
  return finals;
}

}  // namespace

constexpr std::array<WrittenFirstHalf, 32 * 32> kWrittenFirstHalves = make_written_first_halves();
constexpr std::array<WrittenFinal, 256> kWrittenFinals = make_written_finals();
// put_reading writes a syllable without a final by its first half alone.
static_assert(kWrittenFinals[0].length == 0 && kWrittenFinals[0].jamo == 0 &&
              kWrittenFinals[0].piece.length == 0);

// No piece of a VX spelling holds the "-" that joins syllables (put_broken_word cuts a
// word's text there), and a final's piece is of at most 4 letters (put_syllable).
constexpr bool pieces_hold_no_join() {
  const auto holds = [](const VxPiece& piece) {
    for (std::size_t i = 0; i < piece.length; ++i) {
      if (piece.letters[i] == OutputWriter::kJoin) return true;
    }
    return false;
  };
  for (const WrittenFirstHalf& half : kWrittenFirstHalves) {
    if (holds(half.piece)) return false;
  }
  for (const WrittenFinal& final : kWrittenFinals) {
    if (holds(final.piece) || final.piece.length > 4) return false;
  }
  return true;
}
static_assert(pieces_hold_no_join());

OutputWriter::OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
                           OutputBuffer& trace)
    : settings_(settings), debug_(debug), out_(out), trace_(trace) {}

bool OutputWriter::spell_word(const Reading* readings, int count, WordText& word) {
  if (count > WordText::kMostSyllables) return false;
  word.zw_lengths = {};
  // Written with copies of fixed length, into room past the text's capacity.
  char text[WordText::kCapacity + 16] = {};
  std::size_t length = 0;
  std::size_t column = 0;  // from the word's start, as put_syllable counts it
  std::size_t reach = 0;
  for (int i = 0; i < count; ++i) {
    const Reading reading = readings[i];
    TableSyllable syllable;
    if (!is_modern(reading.initial(), reading.vowel(), reading.final()) ||
        !table_syllable(reading.initial(), reading.vowel(), reading.final(), syllable)) {
      return false;
    }
    // What put_syllable tests before the syllable, and what it then writes and counts.
    reach = std::max(reach, column + syllable.length + 1);
    if (syllable.length > 15) return false;
    word.zw_lengths[static_cast<std::size_t>(i / 2)] |=
        static_cast<std::uint8_t>(syllable.length << 4 * (i % 2));
    const std::size_t vx_length = std::size_t{syllable.first.length} + syllable.last.length;
    const std::size_t mark = i > 0 ? 1 : 0;
    if (length + mark + vx_length > WordText::kCapacity) return false;
    if (mark != 0) text[length++] = kJoin;
    std::memcpy(text + length, &syllable.first, sizeof syllable.first);  // as put_syllable
    std::memcpy(text + length + syllable.first.length, syllable.last.letters.data(), 4);
    length += vx_length;
    column += vx_length + 1;
  }
  std::memcpy(word.text, text, WordText::kCapacity);
  static_assert(WordText::kCapacity + 20 < 256, "a word's length and reach fit in a byte");
  word.length = static_cast<std::uint8_t>(length);
  word.reach = static_cast<std::uint8_t>(reach);
  word.count = static_cast<std::uint8_t>(count);
  return count > 0;
}

namespace {

// A bit for each byte of the 32 bytes of a word's text that is the "-" between two of its
// syllables, byte i at bit i: per 8 bytes at once, each byte tested without a carry into
// the next, its high bit then gathered with the others by a multiplication.
std::uint32_t join_positions(const char (&text)[OutputWriter::WordText::kCapacity]) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  constexpr std::uint64_t kGather = 0x0102040810204080u;
  std::uint32_t joins = 0;
  for (std::size_t eight = 0; eight < OutputWriter::WordText::kCapacity / 8; ++eight) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text + 8 * eight, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    const std::uint64_t differ = bytes ^ (kOnes * static_cast<unsigned char>(OutputWriter::kJoin));
    const std::uint64_t zero = ~(((differ & kLow7) + kLow7) | differ) & ~kLow7;
    joins |= static_cast<std::uint32_t>(((zero >> 7) * kGather) >> 56) << 8 * eight;
  }
  return joins;
}

}  // namespace

OutputWriter::Cursor OutputWriter::put_broken_word(Cursor cursor, const WordText& word) {
  // The text, with room after it to copy 16 bytes from any syllable of it.
  char text[WordText::kCapacity + 16] = {};
  std::memcpy(text, word.text, WordText::kCapacity);
  // Where each syllable ends: at a "-", the last at the text's end.
  std::uint64_t stops = (join_positions(word.text) & ((std::uint64_t{1} << word.length) - 1)) |
                        std::uint64_t{1} << word.length;
  std::size_t from = 0;
  for (int i = 0; i < word.count; ++i) {
    const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
    stops &= stops - 1;
    const std::size_t vx_length = stop - from;
    char* const out = put_syllable_marks(cursor, word.zw_length(i));
    std::memcpy(out, text + from, 16);  // a syllable's spelling takes fewer
    cursor.out = out + vx_length;
    cursor.column += vx_length + 1;
    cursor.mark = kJoin;
    from = stop + 1;
  }
  return cursor;
}

void OutputWriter::output_unit(const char* unit, std::size_t length, bool recognized,
                               bool vowel_found, bool translate, std::int16_t index,
                               std::size_t columns) {
  const bool enabled = settings_.output_enabled != 0;
  if (enabled && (unit == nullptr || !translate)) {
    write_output(false, unit, length, -1, false, false);  // not traced
    return;
  }
  if (recognized) {
    // Looked up whether or not output is enabled: the trace shows what was found.
    if (index == kLookUp) index = find_syllable(unit);
    if (debug_.debug2) {
      const char* open = index < 0 ? "<#" : vowel_found ? "<" : "<*";
      trace_.append(open);
      trace_.append(std::string_view(unit, length));
      trace_.append('>');
    }
    if (enabled) {
      if (vowel_found) {
        write_output(true, unit, length, index, true, true);
      } else {
        // A nathsori's index serves the trace only.
        write_output(true, unit, length, -1, false, true);
      }
    }
    return;
  }
  if (debug_.debug2 && unit != nullptr) trace_.append(std::string_view(unit, length));
  if (enabled) write_output(false, unit, length, -1, false, true, columns);
}

void OutputWriter::write_output(bool recognized, const char* unit, std::size_t length,
                                std::int16_t index, bool spelled, bool translate,
                                std::size_t columns) {
  // The program's buffer holds every unit with its marks (the check after the class); a
  // smaller one, which only tests make, must hold the units they write.
  const bool room = out_.reserve(length + kMostMarks);
  assert(room);
  (void)room;
  const auto column = [&] { return static_cast<std::size_t>(out_column_); };
  const auto add = [&](std::size_t n) {
    out_column_ = static_cast<std::uint32_t>(out_column_ + n);
  };
  const auto close_bracket = [&] {
    if (in_bracket_) {
      out_.put(']');
      add(1);
      in_bracket_ = 0;
    }
  };

  if (unit == nullptr) {  // end of input: close the bracket, nothing else changes
    if (in_bracket_) out_.put(']');
    return;
  }
  if (!translate) {  // copied whole, with no width test
    if (in_bracket_) out_.put(']');
    in_bracket_ = 0;
    out_.put(std::string_view(unit, length));
    out_column_ = 0;
    return;
  }
  if (recognized && index >= 0) {  // a syllable of the table, in the open bracket
    const Reading reading = Reading::of_syllable(index);
    assert(static_cast<std::size_t>(reading.consumed()) == length);
    Cursor cursor = begin_syllables(1);
    put_reading(cursor, reading.initial(), reading.vowel(), reading.final());
    end_syllables(cursor);
    return;
  }
  if (recognized && spelled) {  // a syllable the table lacks: in a bracket of its own
    write_spelled_syllable(unit, length);
    return;
  }
  if (recognized) {  // a nathsori: in a bracket of its own
    close_bracket();
    // The test counts the unit and its two brackets only, whatever is written between them.
    if (column() + length + 2 > width_) {
      out_.put("\\\n");
      out_column_ = 0;
    }
    out_.put('[');
    add(1);
    if (const char* text = lone_jamo_text(unit)) {
      out_.put(text);
      add(std::strlen(text));
    } else {
      out_.put(settings_.nath_prefix);
      out_.put(std::string_view(unit, length));
      add(length + 1);
    }
    out_.put(']');
    add(1);
    return;
  }
  if (length == 1 && unit[0] != '\n') {  // most plain units: a blank, a mark of punctuation
    write_plain_byte(unit[0]);
    return;
  }
  if (length == 1 && unit[0] == '\n') {  // the line end
    write_line_end();
    return;
  }
  close_bracket();  // plain text
  if (length > 0 && unit[0] == '\n') {
    out_.put(std::string_view(unit, length));
    out_column_ = 0;
    return;
  }
  const std::size_t width = columns == kBytes ? length : columns;
  if (column() + width > width_) {
    out_.put("\\\n");
    out_column_ = 0;
  }
  out_.put(std::string_view(unit, length));
  add(width);
}

std::size_t narrowest_width() {
  // A pass over every pair of the two tables: lazily computed once, not at every --width.
  static const std::size_t narrowest = [] {
    std::size_t vx = 0;
    for (const WrittenFirstHalf& first : kWrittenFirstHalves) {
      for (const WrittenFinal& final : kWrittenFinals) {
        if ((first.held_finals >> final.jamo & 1) == 0) continue;  // no syllable of the table
        vx = std::max<std::size_t>(vx, std::size_t{first.piece.length} + final.piece.length);
      }
    }
    return 2 + std::max({longest_spelling(), vx, kLongestLoneJamoText});
  }();
  return narrowest;
}

}  // namespace zwvx
