// The syllable reader: the Hangul syllable written at each position of a line of ZW text.
//
// A consonant after a vowel begins the next syllable when the rest of the word can be read
// that way, and is otherwise tried as a final (archaic, single, double), each only if the
// rest of the word can still be read. So a syllable is accepted only when the whole rest of
// its word reads as syllables.
//
// Read naively, that look-ahead is a recursion one level deep per syllable left in the word,
// and exponential on a word that fails near its end. Its result at a position depends only
// on the position and on whether an initial consonant is required there (the settings do
// not change within a line), so the reader remembers each result for the current line:
// every position is read at most twice per line. The recursion is bounded: past a fixed
// depth the reader first fills the memo for the rest of the word from its end backwards,
// where every reading finds what it depends on already known, so the stack never grows with
// the word.
//
// Most words need none of that: read forwards, a syllable at a time, they give the same
// readings wherever the look-ahead never has to go back (read_word). The scanner asks for
// them so and falls back on read() for the others.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "common/text.hpp"
#include "common/zeroed_array.hpp"
#include "hangul/reading.hpp"
#include "options/settings.hpp"
#include "reader/jamo_matcher.hpp"

namespace zwvx {

// Whether the byte at `text` ends a run of syllable letters: a non-letter (the NUL that
// ends a line included), a byte of 0x80 or above, the delimiter, or, with `case_flag`, an
// upper-case letter. With `at_flag`, "@" does not end the run (the archaic vowel may follow).
inline bool is_boundary(const char* text, const Settings& settings, bool case_flag, bool at_flag) {
  const auto c = static_cast<unsigned char>(*text);
  if (at_flag && c == '@') return false;
  if (c >= 0x80) return true;
  if (!is_letter(c)) return true;
  if (c == static_cast<unsigned char>(settings.delimiter)) return true;
  return case_flag && is_upper(c);
}

// The position after a recognized unit that ends at `p`: one delimiter there is consumed.
inline const char* after_unit(const char* p, const char* end, char delimiter) {
  if (p < end && *p == delimiter) ++p;
  return p;
}

// The two modern tables of finals, k = 0 and 1 in the order they are tried: the prefix entry
// of a key in one, and the code of the part that an entry of it names.
inline std::uint8_t final_entry(int k, std::uint16_t key) {
  return k == 0 ? prefix_entry(kFinalPrefixes, key) : prefix_entry(kDoubleFinalPrefixes, key);
}
inline std::uint32_t final_code(int k, std::uint8_t entry) {
  return code_base(k == 0 ? JamoTableId::kFinal : JamoTableId::kDoubleFinal) + (entry & 31u);
}

class SyllableReader {
 public:
  SyllableReader(const Settings& settings, const DebugFlags& debug, OutputBuffer& trace);

  // Starts a new line: `line` holds `length` bytes (at most kMaxLineLength) followed by a
  // NUL. Forgets everything remembered about the previous line. With `defer_keys`, what the
  // readings look up in the line is computed only when a reading first needs it: a line
  // whose words the scanner writes from its word cache never needs it.
  // Inline at every line: out of line, the call and its loads cost more than its work.
  [[gnu::always_inline]] void begin_line(const char* line, std::size_t length,
                                         bool defer_keys = false) {
    assert(length <= kMaxLineLength && line[length] == '\0');
    // Only the previous line's positions and its end can hold readings, and only when read()
    // had to read there.
    if (readings_held_) {
      std::memset(readings_.get(), 0,
                  2 * sizeof(std::uint32_t) * (static_cast<std::size_t>(length_) + 1));
      readings_held_ = false;
    }
    line_ = line;
    length_ = static_cast<int>(length);
    case_split_ = settings_.case_split != 0;
    archaic_ = settings_.archaic_letters != 0;
    tracing_ = debug_.debug5 != 0;
    keys_ready_ = false;
    if (!defer_keys) compute_line_keys();
  }
  // Computes what the readings look up in the line, where begin_line deferred it; read()
  // does so itself, the forward reading needs it done first (read_word).
  void prepare_keys() {
    if (!keys_ready_) compute_line_keys();
  }

  // The reading at `position` (from 0) of the current line. The scanner requires no
  // initial; with `required` 1 a syllable must begin with an initial consonant, as the
  // look-ahead after a final needs.
  Reading read(int position, int required = 0) {
    const std::uint32_t known = readings_[2 * position + required];
    return Reading(known != Reading::kUnknown ? known : read_unknown(position, required));
  }
  // Whether read() has read at `position` (from 0, up to the line's end).
  bool has_read(int position) const { return line_arrays().has_read(position); }

  // A text written from its end backwards, as the ZW writer writes a word (zw_speller.hpp):
  // begin_text takes `length` bytes followed by a NUL, of which nothing is known yet, and
  // rewrite tells that the bytes from `from` to `to` are new, all of those after them
  // unchanged. A reading at a position depends only on the text from there to the word's
  // end, so read() then reads at `from` what the line would give, knowing still what it
  // read at the positions after `to`. Nothing before `from` is read.
  void begin_text(const char* text, std::size_t length);
  void rewrite(int from, int to);

  // What the forward reading reads of the current line: a caller that reads many words
  // keeps it at hand, rather than asking the reader for it at every word.
  struct LineArrays {
    const std::uint16_t* keys;
    const std::uint8_t* classes;
    const std::uint32_t* readings;
    bool has_read(int position) const { return readings[2 * position] != Reading::kUnknown; }
  };
  LineArrays line_arrays() const {
    assert(keys_ready_);
    return {keys_.get(), classes_.get(), readings_.get()};
  }
  // Reads the syllables of the word from `position` on forwards, over the line's arrays and
  // only where the word loop may run (choose_fast_paths), handing each reading on as soon as it is
  // made, as its parts: `take(consumed, initial, vowel, final)`, as successive calls of read()
  // would give them. Returns the number of bytes the word's syllables take, or 0 when the word does
  // not read that way quickly: then the readings already handed on are not the word's, and read()
  // tells what the word holds.
  //
  // Each try of the look-ahead is taken as soon as the first half of the reading it needs
  // (an initial and a vowel) passes. A try whose first half fails fails, so when the word
  // then ends after a syllable, every try taken is the one the look-ahead takes. A reading
  // that fails later would need the look-ahead's way back; the word is left to read() then,
  // as it is when it holds more than `capacity` syllables or when read() has already read
  // at `position`. So a word that read() has read is not read forwards again.
  template <typename Take>
  static int read_word(const LineArrays& line, int position, int capacity, Take&& take);

 private:
  // The two kinds of boundary of is_boundary, as bits of a position's class.
  static constexpr std::uint8_t kEndsBeforeAt = 1;  // at_flag 0: "@" ends the run too
  static constexpr std::uint8_t kEndsAfterAt = 2;   // at_flag 1

  // What the keys are made of, byte by byte: its letter number as a first letter, folded to
  // lower case, and as a later one, folded only when case splitting is off; and its class. A
  // byte ends a run of syllable letters where its later-letter number is 0 (no letter, or
  // with case splitting an upper-case one) or it is the delimiter (is_boundary); "@" only
  // where it may not follow.
  struct ByteClass {
    std::uint8_t first;
    std::uint8_t later;
    std::uint8_t ends;
  };
  template <bool kCaseSplit>
  static ByteClass class_of_byte(unsigned char c, unsigned char delimiter) {
    const std::uint8_t first = folded_letter_number(c);
    const std::uint8_t later = kCaseSplit ? letter_number(c) : first;
    const auto ends = static_cast<std::uint8_t>((later == 0) | (c == delimiter));
    const auto at_sign = static_cast<std::uint8_t>(c == '@');
    return {first, later,
            static_cast<std::uint8_t>(ends * kEndsBeforeAt | (ends & ~at_sign) * kEndsAfterAt)};
  }

  // Where a syllable ends after its vowel, and its final's code (0: none); `after` is below
  // 0 where it cannot end. `word_ends`: nothing of the word follows.
  struct SyllableEnd {
    int after;
    std::uint32_t final;
    bool word_ends;
  };
  // The grammar after a syllable's vowel, which ends at position `at`, in the order the
  // look-ahead tries it; both readers take it from here. The first that holds ends the
  // syllable:
  // 1. no final: the word ends there, or the rest of it reads on from there;
  // 2. with archaic letters, an archaic final (`archaic_final(at)` tries it);
  // 3. a modern final, the single ones first, then the double: the word ends after it, or
  //    the rest reads on from there with an initial consonant.
  // `begins_at(position, required)` tells whether a syllable begins at `position`, with an
  // initial consonant where `required`.
  template <typename BeginsAt, typename ArchaicFinal>
  [[gnu::always_inline]] static SyllableEnd end_after_vowel(const std::uint16_t* keys,
                                                            const std::uint8_t* classes, int at,
                                                            BeginsAt&& begins_at,
                                                            ArchaicFinal&& archaic_final) {
    if ((classes[at] & kEndsAfterAt) != 0) return {at, 0, true};
    if (begins_at(at, false)) return {at, 0, false};
    if (const SyllableEnd archaic = archaic_final(at); archaic.after >= 0) return archaic;
    return end_with_final(keys, classes, at, begins_at);
  }
  // Try 3 alone: the one loop over the modern finals.
  template <typename BeginsAt>
  [[gnu::always_inline]] static SyllableEnd end_with_final(const std::uint16_t* keys,
                                                           const std::uint8_t* classes, int at,
                                                           BeginsAt&& begins_at) {
    for (int k = 0; k < 2; ++k) {
      const std::uint8_t entry = final_entry(k, keys[at]);
      if (entry == 0) continue;
      const int after = at + prefix_matched(entry);
      if ((classes[after] & kEndsBeforeAt) != 0) return {after, final_code(k, entry), true};
      if (begins_at(after, true)) return {after, final_code(k, entry), false};
    }
    return {-1, 0, false};
  }

  void compute_line_keys();
  template <bool kCaseSplit, bool kShort>
  void compute_keys(std::size_t length);
  std::uint32_t read_unknown(int position, int required);
  template <bool kArchaic, bool kTrace>
  std::uint32_t read_at(int position, int required, int depth);
  template <bool kArchaic, bool kTrace>
  std::uint32_t read_after_vowel(int position, std::uint32_t initial, std::uint32_t vowel, int at,
                                 int depth);
  // Whether a syllable begins at a later position of the word: its memoised reading, else
  // the look-ahead one level deeper.
  template <bool kArchaic, bool kTrace>
  bool syllable_begins_at(int position, int required, int depth) {
    const std::uint32_t known = readings_[2 * position + required];
    return Reading(known != Reading::kUnknown
                       ? known
                       : read_at<kArchaic, kTrace>(position, required, depth + 1))
        .is_syllable();
  }
  template <bool kArchaic>
  [[gnu::noinline]] void read_word_backwards(int position);
  [[gnu::noinline]] void trace_activation(int position);
  bool ends_at(int position, std::uint8_t kind) const { return (classes_[position] & kind) != 0; }

  const Settings& settings_;
  const DebugFlags& debug_;
  OutputBuffer& trace_;
  const char* line_ = "";
  int length_ = 0;
  bool case_split_ = false;
  bool archaic_ = false;
  bool tracing_ = false;
  bool keys_ready_ = false;  // the keys and classes below are the current line's
  // Two readings per position of the line, without and with a required initial; whether
  // any is known.
  ZeroedArray<std::uint32_t> readings_;
  bool readings_held_ = false;
  // The prefix key (jamo_matcher.hpp) of the text at every position of the line and its
  // end, and the boundary classes of the byte there.
  ZeroedArray<std::uint16_t> keys_;
  ZeroedArray<std::uint8_t> classes_;
  ZeroedArray<std::uint8_t> first_letters_;  // the letter numbers the keys are made of
  ZeroedArray<std::uint8_t> later_letters_;
};

// first_half(at, required) reads the first half of the reading at `at`, its initial and
// vowel: false when the reading fails there. Whether a syllable begins with an initial is
// hard to foresee, so that is not branched on. An initial consonant must be followed by
// more of the same word, and a syllable without one fails where one is required.
//
// Each syllable's lookups wait on where the one before ended, so they form one chain
// through the word. To keep it short, the vowel's entry is looked up at all three places
// where the initial can end (it spans none, one or two letters) while the initial is, and
// then taken from where it ends; the keys there are always set (compute_keys).
template <typename Take>
int SyllableReader::read_word(const LineArrays& line, int position, int capacity, Take&& take) {
  // A word that read() has begun to read is left to it, which knows its readings.
  if (line.has_read(position)) return 0;
  const std::uint16_t* const keys = line.keys;
  const std::uint8_t* const classes = line.classes;
  // The codes of the parts: a table's code base + its row + 1; the initials' base is 0.
  constexpr std::uint32_t kVowelBase = code_base(JamoTableId::kVowel);
  static_assert(code_base(JamoTableId::kInitial) == 0);
  // The first half of the reading at `at` (above), kept below.
  std::uint32_t initial = 0;
  std::uint32_t vowel = 0;
  int vowel_end = 0;
  // Inlined at each of its calls in every caller: out of line, each call would cost a
  // call and the loads of what it captures.
  const auto first_half = [&](int at, bool required) __attribute__((always_inline)) {
    const std::uint8_t initial_entry = prefix_entry(kInitialPrefixes, keys[at]);
    const int end = at + prefix_matched(initial_entry);  // `at` when there is none
    const bool has_initial = initial_entry != 0;
    const bool ends = (classes[end] & kEndsAfterAt) != 0;
    if ((has_initial && ends) | (!has_initial && required)) return false;
    initial = initial_entry & 31u;
    const std::uint32_t vowel_entries = std::uint32_t{kVowelsByKey[keys[at]]} |
                                        std::uint32_t{kVowelsByKey[keys[at + 1]]} << 8 |
                                        std::uint32_t{kVowelsByKey[keys[at + 2]]} << 16;
    const auto vowel_entry = static_cast<std::uint8_t>(vowel_entries >> 8 * (end - at));
    vowel = kVowelBase + (vowel_entry & 31u);
    vowel_end = end + prefix_matched(vowel_entry);
    return vowel_entry != 0;
  };

  if (!first_half(position, false)) return 0;
  int count = 0;
  int start = position;
  for (;;) {
    if (count == capacity) return 0;
    const std::uint32_t syllable_initial = initial;
    const std::uint32_t syllable_vowel = vowel;
    const int at = vowel_end;
    // The tries of end_after_vowel, but the archaic final: the next syllable at once, or the
    // word ends after the vowel; then a final. On success first_half has read the next
    // syllable's initial and vowel.
    const bool ends = (classes[at] & kEndsAfterAt) != 0;
    if (ends || first_half(at, false)) {
      take(at - start, syllable_initial, syllable_vowel, 0u);
      ++count;
      if (ends) return at - position;
      start = at;
      continue;
    }
    const SyllableEnd end = end_with_final(keys, classes, at, first_half);
    if (end.after < 0) return 0;  // the look-ahead would go back
    take(end.after - start, syllable_initial, syllable_vowel, end.final);
    ++count;
    if (end.word_ends) return end.after - position;
    start = end.after;
  }
}

}  // namespace zwvx
