// Plain, direct transcriptions of the documented procedures that the program computes faster:
// the recursive syllable look-ahead, the table walk of the jamo matcher, the linear scan of
// find_syllable and the line scanner that tries the ks escape with the C library at every
// position. They are slow on purpose and used only to check the fast paths against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// The ZW and VX spellings of a syllable index from 0 to 2349, from the jamo spellings.
const char* zw_spelling(std::int16_t index);
const char* vx_spelling(std::int16_t index);

}  // namespace zwvx

namespace zwvx::reference {

// Walks the whole table with match_prefix.
const char* match_jamo(const char* text, const JamoRecord* table, int& matched, bool case_split);

const char* read_nathsori(const char* text, const Settings& settings, int& consumed,
                          int& vowel_found);

// Thrown by a Reader given a budget of activations when a reading would take more: the
// recursion is exponential in a word that fails near its end, and a caller that reads long
// words compares only the readings that it can afford.
struct OverBudget {};

// The recursive reader, activation by activation. `activations` counts them, and with
// `trace` set every activation appends its "zwsyllable(...)" entry.
class Reader {
 public:
  explicit Reader(const Settings& settings, std::string* trace = nullptr, long budget = -1)
      : settings_(settings), trace_(trace), budget_(budget) {}

  const char* read_syllable(const char* text, int remaining, int& consumed, int& vowel_found,
                            int initial_required);
  long activations() const { return activations_; }
  // The parts of the last syllable read_syllable gave, by their codes.
  Reading reading() const { return reading_; }

 private:
  const Settings& settings_;
  std::string* trace_;
  long budget_;  // activations allowed, or -1: no bound
  long activations_ = 0;
  char syllable_[20] = {};
  Reading reading_;
};

// Compares the spelling with the ZW spelling table from the start index of its first letters
// to the end of the table.
std::int16_t find_syllable(const char* spelling);

// The ZW text of a word's syllables as the ZW writer's rule writes it: each syllable in its
// canonical spelling, and a delimiter after it only where the recursive reader would read
// it otherwise before the text after it, decided from the last syllable backwards. With
// `delimited`, a delimiter after the last, which is then its own.
std::string spell_zw(const std::vector<Reading>& syllables, bool delimited,
                     const Settings& settings);

// The line scanner as documented, over the reference reader, handing units to `writer`'s
// entry points.
template <typename N>
void scan_line(const char* line, int length, bool translate, const Settings& settings,
               RunState& state, OutputWriter<N>& writer);

}  // namespace zwvx::reference
