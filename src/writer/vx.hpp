// VX, the default notation (--to=vx): the syllables of a word that the 2350 of KS X 1001
// hold stand in one bracket, joined by "-"; a syllable the table lacks stands in its
// canonical ZW spelling in a bracket of its own. A line breaks before a syllable whose ZW
// spelling would pass the width; the column then counts its VX spelling.
//
// Each notation is a struct of static functions of one shape (vx.hpp, hangul.hpp, zw.hpp),
// which the writer, the scanner and the word loop are compiled for: the notation is chosen
// once, where the translator is made, and never tested below that.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hangul/jamo.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "writer/cursor.hpp"
#include "writer/lone_jamo_text.hpp"

namespace zwvx {

// What VX needs of a syllable of modern parts, by the parts' codes (reading.hpp): the first
// piece of its spelling (the initial with the vowel), the finals that the 2350 hold with
// them (a bit per final's jamo number) and the length of their ZW spelling; the final's
// piece, jamo number and length. A pair that is no syllable's holds no final.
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

struct Vx {
  // The writer writes every unit as it comes; the escape of a syllable of KS X 1001 stays
  // as it stands.
  static constexpr bool kHoldsUnits = false;
  static constexpr bool kKsEscapesAreSyllables = false;
  using Units = NoHeldUnits;
  using Cursor = zwvx::Cursor;

  // A syllable of the table, by the two pieces of its spelling; its ZW spelling is
  // `zw_length` bytes long, which the width test measures.
  static void put_syllable(Cursor& c, VxPiece first, VxPiece last, std::size_t zw_length) {
    char* const letters = c.put_bracket_mark(zw_length);
    c.put_in_bracket(letters, put_vx_letters(letters, first, last));
  }
  // A syllable of modern parts, by their codes: in the open bracket where the table holds
  // it, else in a bracket of its own.
  static void put_syllable(Cursor& c, std::uint32_t initial, std::uint32_t vowel,
                           std::uint32_t final) {
    assert(is_modern(initial, vowel, final));
    const WrittenFirstHalf& first = written_first_half(initial, vowel);
    // A syllable without a final, as the reader hands it on where that is known to it.
    if (final == 0 && (first.held_finals & 1) != 0) {
      put_syllable(c, first.piece, VxPiece{}, first.length);
      return;
    }
    const WrittenFinal& last = written_final(final);
    if ((first.held_finals >> last.jamo & 1) != 0) {
      put_syllable(c, first.piece, last.piece, std::size_t{first.length} + last.length);
    } else {
      put_spelled_syllable(c, Reading::of(0, initial, vowel, final));
    }
  }
  // A syllable of any parts: one with an archaic part is none of the 2350.
  static void put_syllable(Cursor& c, Reading reading) {
    if (is_modern(reading.initial(), reading.vowel(), reading.final())) {
      put_syllable(c, reading.initial(), reading.vowel(), reading.final());
    } else {
      put_spelled_syllable(c, reading);
    }
  }
  // A syllable the table lacks, in its canonical ZW spelling, in a bracket of its own. Out of
  // line: the rare case, kept out of the loops that put syllables of the table.
  [[gnu::noinline]] static void put_spelled_syllable(Cursor& c, Reading reading);

  // A word from the word cache, as put_syllable writes its syllables: at once where no line
  // breaks in it, else syllable by syllable.
  static void put_word(Cursor& c, const WordText& word) {
    if (c.column + word.reach > c.width) {
      put_broken_word(c, word);
      return;
    }
    c.out[0] = c.mark;
    std::memcpy(c.out + 1, word.text, WordText::kCapacity);  // whole: a copy of fixed length
    c.out += 1 + word.length;
    c.column += std::size_t{word.length} + 1;
    c.mark = Cursor::kJoin;
  }
  static void put_broken_word(Cursor& c, const WordText& word);
  // The blank after a word, whose bracket is still open: the word loop's commonest unit
  // after a word spares put_plain_byte the test of the bracket.
  static void put_blank_after_word(Cursor& c) {
    assert(c.in_bracket());
    if (!c.in_bracket()) __builtin_unreachable();
    c.put_plain_byte(' ');
  }
  // The text of the syllables of `readings` as put_word writes it; false where one of them
  // is not of the table (one with an archaic part included), or the text is longer than a
  // WordText holds, or the syllables more.
  static bool spell_word(const Reading* readings, int count, WordText& word);

  // A nathsori, by the canonical spelling the nathsori reader hands on: its lone-jamo
  // text, or the spelling after the nath prefix where the table lacks it, in its brackets.
  // The other notations write a nathsori they have no letter for so too.
  template <typename AnyCursor>
  static void put_nathsori(AnyCursor& c, const char* spelling, std::size_t length,
                           char nath_prefix) {
    char prefixed[longest_nathsori_spelling() + 1];
    const char* text = lone_jamo_text(spelling);
    std::size_t text_length = 0;
    if (text != nullptr) {
      text_length = std::strlen(text);
    } else {
      assert(length <= longest_nathsori_spelling());
      prefixed[0] = nath_prefix;
      std::memcpy(prefixed + 1, spelling, length);
      text = prefixed;
      text_length = length + 1;
    }
    c.put_bracketed(text, text_length, length);
  }
};

// The narrowest line width that holds, after a break, every unit the writer keeps whole in
// its brackets: a syllable the table lacks in its ZW spelling, one of the table in its VX
// spelling (which may be a letter longer), a nathsori's lone-jamo text; each with its two
// brackets. A narrower line would break before every such unit and still not hold it.
std::size_t narrowest_width();

}  // namespace zwvx
