// The ZW writer's spelling of a word (--to=zw): the units the writer holds, in canonical
// spellings, with a delimiter only where it is needed.
//
// In ZW, the syllables of a word run together, and whether a delimiter must stand between
// two of them depends on the whole rest of the word: the reader takes a consonant into the
// next syllable where the rest reads that way. So the writer holds a word's recognized units
// (syllables and nathsoris) and has them spelled when a unit of another kind, or the line's
// end, ends them.
//
// A reading at a position depends only on the text from there to the word's end. So the
// text is written from its last unit backwards: each unit's spelling is put straight before
// the text already decided, and read there by the reader itself (SyllableReader::
// rewrite); where it does not read back as that unit, it is put before a delimiter instead,
// which ends the word it reads in. The text after it never changes, so every reading the
// reader has memoised there still holds, and a word of n units costs at most 2n readings.
//
// Fast path: the text after a unit reads as the units after it, so the reader's first tries
// at the unit (the first half of a reading, then the finals in their order) mostly tell at
// once whether it reads back there (verdict_at_once); the reader is begun, and told of the
// text written so far, only for a unit they leave open.
//
// A held text is at most kMaxLineLength bytes, counting a delimiter after every unit: where
// a unit would pass that, what is held is spelled first and ends with a delimiter, which
// reads back as the same units.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/output_buffer.hpp"
#include "common/zeroed_array.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"
#include "reader/syllable_reader.hpp"

namespace zwvx {

class ZwSpeller {
 public:
  // Reads with the run's settings, as the scanner does; never traces.
  explicit ZwSpeller(const Settings& settings);

  bool holds_units() const { return count_ != 0; }
  // Adds a syllable, or a nathsori by the canonical spelling the nathsori reader hands on (a
  // pointer into the constant tables, which never moves). Where the units held and the new
  // one might not fit in one text, what is held is spelled first into `spilled`, which the
  // writer then writes, ending with a delimiter; else `spilled` is left empty.
  void add_syllable(Reading reading, std::string_view& spilled);
  void add_nathsori(const char* spelling, std::size_t length, std::string_view& spilled);
  // The text of the units held, which are then forgotten: their canonical spellings, with a
  // delimiter only where the unit after it would otherwise read on differently. `next` is
  // the first byte of the unit that follows them, or null at the line's end: after the last
  // unit too a delimiter stands where that byte would read on (a letter, or a delimiter that
  // would be taken for theirs). The text stays valid until the next call.
  std::string_view spell(const char* next);

 private:
  // A unit held: a syllable's reading, or a nathsori's spelling.
  struct Unit {
    Reading reading;
    const char* nathsori;
    std::uint8_t length;  // of its text: the canonical spelling, after the prefix if a nathsori
  };
  void add(const Unit& unit, std::string_view& spilled);
  // Puts the unit's text to end at `end`; returns where it begins.
  int put_unit(const Unit& unit, int end);
  // Whether the scanner reads `unit` at `position` of the text, and then goes on at the byte
  // after it (no delimiter there to be taken for the unit's).
  bool reads_back(int position, const Unit& unit);
  // What the reader's first tries show at once of the unit, its canonical spelling at
  // `text`, before the text of `next` and of the units after it, which reads as them.
  // kUnknown: only a reading tells (reads_back).
  enum class Verdict : std::uint8_t { kReads, kDoesNot, kUnknown };
  Verdict verdict_at_once(const Unit& unit, const char* text, const Unit& next) const;
  // The same after the unit's vowel, which ends at `at`, where the unit has a final and its
  // text ends at `after`.
  Verdict verdict_after_vowel(const Unit& unit, const char* at, const char* after,
                              const Unit& next) const;
  // The first half of a reading at `at`, as the reader's: the initial the table gives (none
  // where one is `required` fails), then a vowel the table gives after it; kReadsOn where
  // it passes and its vowel ends at `next_vowel_end`.
  enum class Half : std::uint8_t { kFails, kReadsOn, kOther };
  Half first_half_at(const char* at, bool required, const char* next_vowel_end) const;
  static int spelling_length(std::uint32_t code) {
    return static_cast<int>(detail::kPartSpellings[code].length);
  }
  // Whether the unit reads back before `next`, the first byte of what follows it, as the
  // grammar shows at once: reads_back need not read it.
  bool reads_on_at_once(const Unit& unit, char next) const;
  const Settings& settings_;
  int count_ = 0;  // the units held
  DebugFlags no_trace_{};
  NullSink no_sink_;
  OutputBuffer no_trace_text_{no_sink_, 1};
  SyllableReader reader_;
  std::unique_ptr<Unit[]> units_;
  std::size_t bound_ = 0;  // the bytes of the units held, each with a delimiter after it
  // No letter of a spelling may begin another rule: the delimiter, the nath prefix and the
  // ZW-off mark are none (set at each spell).
  bool plain_letters_ = false;
  ZeroedArray<char> text_;
};

}  // namespace zwvx
