// The output dispatch and writer: every unit the line scanner cuts reaches standard output
// through output_unit.
//
// VX syllables of the table stand in one bracket joined by "-"; a syllable the table lacks
// and a nathsori stand in brackets of their own; everything else is copied, after closing an
// open bracket. Lines of translated text are broken before a unit that would pass column 72.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/output_buffer.hpp"
#include "options/settings.hpp"

namespace zwvx {

class OutputWriter {
 public:
  static constexpr int kLineWidth = 72;
  // For output_unit: the syllable index of a recognized unit is not known and is looked up.
  static constexpr std::int16_t kLookUp = -2;

  OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
               OutputBuffer& trace);

  // Hands on one unit of `length` bytes. `unit` is null for the end-of-input call.
  // `recognized`: a canonical spelling from a recognizer (NUL-terminated); `vowel_found`:
  // 1 for a syllable, 0 for a nathsori; `translate`: 0 for untranslated text, its line end
  // and the end-of-input call.
  // `index` may give the syllable index of a recognized syllable when the reader knows it;
  // it must be what find_syllable gives for the unit.
  void output_unit(const char* unit, std::size_t length, bool recognized, bool vowel_found,
                   bool translate, std::int16_t index = kLookUp);

  bool in_bracket() const { return in_bracket_ != 0; }
  std::uint16_t out_column() const { return out_column_; }

 private:
  void write_output(bool recognized, const char* unit, std::size_t length, std::int16_t index,
                    bool spelled, bool translate);

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& out_;
  OutputBuffer& trace_;
  std::int16_t in_bracket_ = 0;   // a "[" before a VX syllable is still open
  std::uint16_t out_column_ = 0;  // bytes counted on the current output line
};

}  // namespace zwvx
