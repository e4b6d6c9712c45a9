// ZW again (--to=zw), in canonical spellings: the writer holds a word's syllables and
// nathsoris until what follows them is known, and then writes the text the ZW speller
// spells them in (zw_speller.hpp), as plain text. No bracket is opened.
#pragma once

#include <cstddef>

#include "writer/cursor.hpp"
#include "writer/zw_speller.hpp"

namespace zwvx {

struct Zw {
  static constexpr bool kHoldsUnits = true;
  static constexpr bool kKsEscapesAreSyllables = false;
  using Units = ZwSpeller;
  using Cursor = TextCursor;

  // A word's ZW text from the word cache, one unit that no break falls in.
  static void put_word(TextCursor& c, const WordText& word) {
    c.put_whole_word(word.text, word.length, word.reach);
  }
  // The ZW text of `length` bytes as put_word writes it; false where it is longer than a
  // WordText holds.
  static bool keep_text(const char* text, std::size_t length, WordText& word);
};

}  // namespace zwvx
