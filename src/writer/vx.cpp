#include "writer/vx.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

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
// put_syllable writes a syllable without a final by its first half alone.
static_assert(kWrittenFinals[0].length == 0 && kWrittenFinals[0].jamo == 0 &&
              kWrittenFinals[0].piece.length == 0);

// No piece of a VX spelling holds the "-" that joins syllables (put_broken_word cuts a
// word's text there), and a final's piece is of at most 4 letters (put_vx_letters).
constexpr bool pieces_hold_no_join() {
  const auto holds = [](const VxPiece& piece) {
    for (std::size_t i = 0; i < piece.length; ++i) {
      if (piece.letters[i] == Cursor::kJoin) return true;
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

bool Vx::spell_word(const Reading* readings, int count, WordText& word) {
  if (count > WordText::kMostSyllables) return false;
  word.zw_lengths = {};
  // Written with copies of fixed length, into room past the text's capacity.
  char text[WordText::kCapacity + 16] = {};
  std::size_t length = 0;
  std::size_t column = 0;  // from the word's start, as put_syllable counts it
  std::size_t reach = 0;
  for (int i = 0; i < count; ++i) {
    const Reading reading = readings[i];
    if (!is_modern(reading.initial(), reading.vowel(), reading.final())) return false;
    const WrittenFirstHalf& first = written_first_half(reading.initial(), reading.vowel());
    const WrittenFinal& last = written_final(reading.final());    // none: no piece, of length 0
    if ((first.held_finals >> last.jamo & 1) == 0) return false;  // not of the table
    const std::size_t zw_length = std::size_t{first.length} + last.length;
    // What put_syllable tests before the syllable, and what it then writes and counts.
    reach = std::max(reach, column + zw_length + 1);
    if (zw_length > 15) return false;
    word.zw_lengths[static_cast<std::size_t>(i / 2)] |=
        static_cast<std::uint8_t>(zw_length << 4 * (i % 2));
    const std::size_t vx_length = std::size_t{first.piece.length} + last.piece.length;
    const std::size_t mark = i > 0 ? 1 : 0;
    if (length + mark + vx_length > WordText::kCapacity) return false;
    if (mark != 0) text[length++] = Cursor::kJoin;
    length += put_vx_letters(text + length, first.piece, last.piece);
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
std::uint32_t join_positions(const char (&text)[WordText::kCapacity]) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  constexpr std::uint64_t kGather = 0x0102040810204080u;
  std::uint32_t joins = 0;
  for (std::size_t eight = 0; eight < WordText::kCapacity / 8; ++eight) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text + 8 * eight, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    const std::uint64_t differ = bytes ^ (kOnes * static_cast<unsigned char>(Cursor::kJoin));
    const std::uint64_t zero = ~(((differ & kLow7) + kLow7) | differ) & ~kLow7;
    joins |= static_cast<std::uint32_t>(((zero >> 7) * kGather) >> 56) << 8 * eight;
  }
  return joins;
}

}  // namespace

void Vx::put_broken_word(Cursor& c, const WordText& word) {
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
    char* const letters = c.put_bracket_mark(word.zw_length(i));
    std::memcpy(letters, text + from, 16);  // a syllable's spelling takes fewer
    c.put_in_bracket(letters, vx_length);
    from = stop + 1;
  }
}

void Vx::put_spelled_syllable(Cursor& c, Reading reading) {
  char spelling[20];
  const std::size_t length = reading.write_spelling(spelling);
  c.put_bracketed(spelling, length, length);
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
