// Hangul script (--to=hangul): each syllable is its precomposed UTF-8 character, any of the
// 11172, put as plain text is, of two columns; one with an archaic part is written in
// conjoining jamo. A nathsori's lone letter is its compatibility jamo. No bracket is opened,
// and the escape of a syllable of KS X 1001 is that syllable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hangul/jamo.hpp"
#include "hangul/reading.hpp"
#include "hangul/script.hpp"
#include "writer/cursor.hpp"
#include "writer/vx.hpp"

namespace zwvx {

struct Hangul {
  static constexpr bool kHoldsUnits = false;
  static constexpr bool kKsEscapesAreSyllables = true;
  using Units = NoHeldUnits;
  using Cursor = TextCursor;

  // A syllable of modern parts, by their codes.
  static void put_syllable(TextCursor& c, std::uint32_t initial, std::uint32_t vowel,
                           std::uint32_t final) {
    char* const at = c.put_unit_start(kHangulColumns);
    c.out = at + put_precomposed(
                     combination_index(initial_vowel_of(initial, vowel), final_of(final)), at);
    c.column += kHangulColumns;
  }
  // A syllable of any parts: one with an archaic part in conjoining jamo.
  static void put_syllable(TextCursor& c, Reading reading) {
    char* const at = c.put_unit_start(kHangulColumns);
    c.out = at + put_hangul_syllable(reading, at);
    c.column += kHangulColumns;
  }
  // A word from the word cache, which spell_word wrote: whole where no line breaks in it,
  // else a syllable at a time.
  static void put_word(TextCursor& c, const WordText& word) {
    if (c.column + word.reach > c.width) {
      for (int i = 0; i < word.count; ++i) c.put_plain(word.text + 3 * i, 3, kHangulColumns);
      return;
    }
    c.put_whole_word(word.text, word.length, word.reach);
  }
  static void put_blank_after_word(TextCursor& c) { c.put_plain_byte(' '); }
  // The precomposed syllables of `readings`, `reach` their columns; false where one has an
  // archaic part, or they are more than a WordText holds.
  static bool spell_word(const Reading* readings, int count, WordText& word);

  // A nathsori: its compatibility jamo, or where it has none (a connector) as in VX.
  static void put_nathsori(TextCursor& c, const char* spelling, std::size_t length,
                           char nath_prefix);
};

}  // namespace zwvx
