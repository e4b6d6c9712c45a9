// The units of ZW text (--to=zw) that the writer holds until what follows them is known.
//
// In ZW, the syllables of a word run together, and whether a delimiter must stand between
// two of them depends on the whole rest of the word: the reader takes a consonant into the
// next syllable where the rest reads that way. So the writer holds a word's recognized units
// (syllables and nathsoris) and has them spelled when a unit of another kind, or the line's
// end, ends them. The spelling is made where the reading is known (reader/zw_speller.hpp);
// the writer knows it only by this interface, so that the writer does not depend on the
// reader that calls it.
#pragma once

#include <cstddef>
#include <string_view>

#include "hangul/reading.hpp"

namespace zwvx {

class ZwWords {
 public:
  virtual ~ZwWords() = default;

  bool holds_units() const { return count_ != 0; }
  // Adds a syllable, or a nathsori by the canonical spelling the nathsori reader hands on (a
  // pointer into the constant tables, which never moves). Where the units held and the new
  // one might not fit in one text, what is held is spelled first into `spilled`, which the
  // writer then writes, ending with a delimiter; else `spilled` is left empty.
  virtual void add_syllable(Reading reading, std::string_view& spilled) = 0;
  virtual void add_nathsori(const char* spelling, std::size_t length,
                            std::string_view& spilled) = 0;
  // The text of the units held, which are then forgotten: their canonical spellings, with a
  // delimiter only where the unit after it would otherwise read on differently. `next` is
  // the first byte of the unit that follows them, or null at the line's end: after the last
  // unit too a delimiter stands where that byte would read on (a letter, or a delimiter that
  // would be taken for theirs). The text stays valid until the next call.
  virtual std::string_view spell(const char* next) = 0;

 protected:
  int count_ = 0;  // the units held
};

}  // namespace zwvx
