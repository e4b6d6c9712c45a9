#include "reader/syllable_reader.hpp"

#include <cassert>
#include <cstring>

#include "hangul/jamo_tables.hpp"
#include "hangul/reading.hpp"
#include "reader/jamo_matcher.hpp"

namespace zwvx {
namespace {

// The per-line loops go by blocks of this many positions; the last one ends past the line.
constexpr std::size_t kKeyBlock = 64;
// A line of a word or two: read a byte at a time, rather than by a whole block.
constexpr std::size_t kShortLine = 8;
constexpr std::size_t kBlockLinePositions = kLinePositions + kKeyBlock + 2;

// Nested readings past this depth first read the rest of the word from its end backwards.
constexpr int kMaxDepth = 64;

// A part from one of the four modern tables, by the prefix key of the text: its code, 0
// when none matches; `matched` receives the number of text bytes it takes.
template <typename Table>
std::uint32_t modern_part(const Table& entries, JamoTableId table, std::uint16_t key,
                          int& matched) {
  const std::uint8_t entry = prefix_entry(entries, key);
  if (entry == 0) return 0;
  matched = prefix_matched(entry);
  return code_base(table) + (entry & 31u);
}

// Memoises a reading found at a position, with and without a required initial. With an
// initial consonant a reading does not depend on whether one is required; without one, it
// fails where one is required.
inline std::uint32_t memoise(std::uint32_t* known, std::uint32_t initial, std::uint32_t bits) {
  known[0] = bits;
  known[1] = initial != 0 ? bits : Reading::kFailed;
  return bits;
}

// A part from an archaic table.
inline std::uint32_t archaic_part(JamoTableId table, const char* text, bool case_split,
                                  int& matched) {
  if (!may_begin(table, static_cast<unsigned char>(*text))) return 0;
  const std::uint8_t entry = archaic_entry(table, text, case_split);
  if (entry == 0) return 0;
  matched = prefix_matched(entry);
  return code_base(table) + (entry & 31u);
}

}  // namespace

SyllableReader::SyllableReader(const Settings& settings, const DebugFlags& debug,
                               OutputBuffer& trace)
    : settings_(settings),
      debug_(debug),
      trace_(trace),
      readings_(make_zeroed_array<std::uint32_t>(2 * kLinePositions)),
      keys_(make_zeroed_array<std::uint16_t>(kBlockLinePositions)),
      classes_(make_zeroed_array<std::uint8_t>(kBlockLinePositions)),
      first_letters_(make_zeroed_array<std::uint8_t>(kBlockLinePositions)),
      later_letters_(make_zeroed_array<std::uint8_t>(kBlockLinePositions)) {}

void SyllableReader::compute_line_keys() {
  const auto length = static_cast<std::size_t>(length_);
  keys_ready_ = true;
  if (length <= kShortLine) {
    case_split_ ? compute_keys<true, true>(length) : compute_keys<false, true>(length);
  } else {
    case_split_ ? compute_keys<true, false>(length) : compute_keys<false, false>(length);
  }
}

// The prefix key and the boundary classes of every position, in simple loops that the
// compiler makes do many bytes at once: the letter numbers and classes of the bytes first,
// then the keys from them (class_of_byte). The NUL after the line and one more 0 end the
// later letters.
//
// The loops go by blocks of kKeyBlock positions, a few vector steps each, and leave no
// remainder to be taken a byte at a time, whose end is hard to foresee. The last block is
// read from a copy of the line's last bytes, padded with NULs; what is computed past the
// line's end is never read. The key at the end and the two after it are 0. A short line
// (`kShort`) is taken a byte at a time: a block would cost more than its few bytes.
template <bool kCaseSplit, bool kShort>
void SyllableReader::compute_keys(std::size_t length) {
  // The arrays are apart, which the compiler is told, so that it need not check.
  const auto* __restrict const bytes = reinterpret_cast<const unsigned char*>(line_);
  std::uint8_t* __restrict const firsts = first_letters_.get();
  std::uint8_t* __restrict const laters = later_letters_.get();
  std::uint8_t* __restrict const classes = classes_.get();
  const auto delimiter = static_cast<unsigned char>(settings_.delimiter);
  const auto classify = [&](std::size_t i, unsigned char c) {
    const ByteClass byte = class_of_byte<kCaseSplit>(c, delimiter);
    firsts[i] = byte.first;
    laters[i] = byte.later;
    classes[i] = byte.ends;
  };
  const auto key_at = [&](std::size_t i) {
    return prefix_key(firsts[i], laters[i + 1], laters[i + 2]);
  };
  std::uint16_t* __restrict const keys = keys_.get();
  if constexpr (kShort) {
    for (std::size_t i = 0; i < length; ++i) classify(i, bytes[i]);
    laters[length] = 0;
    laters[length + 1] = 0;
    classes[length] = kEndsBeforeAt | kEndsAfterAt;  // the NUL
    for (std::size_t i = 0; i < length; ++i) keys[i] = key_at(i);
  } else {
    std::size_t start = 0;
    for (; start + kKeyBlock <= length; start += kKeyBlock) {
      for (std::size_t i = 0; i < kKeyBlock; ++i) classify(start + i, bytes[start + i]);
    }
    if (start < length) {
      std::array<unsigned char, kKeyBlock> tail{};
      std::memcpy(tail.data(), bytes + start, length - start);
      for (std::size_t i = 0; i < kKeyBlock; ++i) classify(start + i, tail[i]);
    }
    laters[length] = 0;
    laters[length + 1] = 0;
    classes[length] = kEndsBeforeAt | kEndsAfterAt;  // the NUL
    for (start = 0; start < length; start += kKeyBlock) {
      for (std::size_t i = 0; i < kKeyBlock; ++i) keys[start + i] = key_at(start + i);
    }
  }
  // The forward reading looks up the two keys after the end too (read_word).
  keys[length] = keys[length + 1] = keys[length + 2] = 0;
}

void SyllableReader::begin_text(const char* text, std::size_t length) {
  begin_line(text, length, true);
  keys_ready_ = true;  // position by position, as rewrite writes them
  later_letters_[length] = 0;
  later_letters_[length + 1] = 0;
  classes_[length] = kEndsBeforeAt | kEndsAfterAt;  // the NUL
  keys_[length] = keys_[length + 1] = keys_[length + 2] = 0;
}

void SyllableReader::rewrite(int from, int to) {
  assert(0 <= from && from <= to && to <= length_);
  const auto delimiter = static_cast<unsigned char>(settings_.delimiter);
  for (int i = from; i < to; ++i) {
    const auto c = static_cast<unsigned char>(line_[i]);
    const ByteClass byte =
        case_split_ ? class_of_byte<true>(c, delimiter) : class_of_byte<false>(c, delimiter);
    first_letters_[i] = byte.first;
    later_letters_[i] = byte.later;
    classes_[i] = byte.ends;
  }
  for (int i = from; i < to; ++i) {
    keys_[i] = prefix_key(first_letters_[i], later_letters_[i + 1], later_letters_[i + 2]);
    readings_[2 * i] = readings_[2 * i + 1] = Reading::kUnknown;
  }
}

void SyllableReader::trace_activation(int position) {
  trace_.append("zwsyllable(\"");
  trace_.append(std::string_view(line_ + position, static_cast<std::size_t>(length_ - position)));
  trace_.append("\")");
}

std::uint32_t SyllableReader::read_unknown(int position, int required) {
  prepare_keys();
  readings_held_ = true;
  if (tracing_) {
    return archaic_ ? read_at<true, true>(position, required, 0)
                    : read_at<false, true>(position, required, 0);
  }
  return archaic_ ? read_at<true, false>(position, required, 0)
                  : read_at<false, false>(position, required, 0);
}

// The documented look-ahead, remembering every result, with `kTrace` tracing every reading
// it makes; the reading at `position` must not be known yet. `depth` counts the nested
// readings on the machine's stack. The line's NUL is a boundary and matches no spelling, so
// the end of the line needs no test of its own.
//
// This first half, up to the vowel, is inlined where a look-ahead begins: most look-aheads
// end in it, at a consonant that no vowel follows.
template <bool kArchaic, bool kTrace>
inline std::uint32_t SyllableReader::read_at(int position, int required, int depth) {
  std::uint32_t* const known = &readings_[2 * position];
  assert(known[required] == Reading::kUnknown);
  if (depth >= kMaxDepth) read_word_backwards<kArchaic>(position + 1);
  if constexpr (kTrace) trace_activation(position);

  const char* const text = line_ + position;
  const std::uint16_t* const keys = &keys_[position];
  // The archaic table of a part first when archaic letters are on, then the modern one.
  int matched = 0;
  std::uint32_t initial = 0;
  if constexpr (kArchaic) {
    initial = archaic_part(JamoTableId::kArchaicInitial, text, case_split_, matched);
  }
  if (initial == 0) {
    initial = modern_part(kInitialPrefixes, JamoTableId::kInitial, keys[0], matched);
  }
  // With an initial consonant a reading does not depend on whether one is required, so it
  // is memoised for both; without one, it fails where one is required.
  int at = 0;
  if (initial != 0) {
    // An initial consonant must be followed by more of the same word.
    at = matched;
    if (ends_at(position + at, kEndsAfterAt)) return memoise(known, initial, Reading::kFailed);
  } else if (required) {
    known[1] = Reading::kFailed;
    return Reading::kFailed;
  }

  std::uint32_t vowel = 0;
  if constexpr (kArchaic) {
    vowel = archaic_part(JamoTableId::kArchaicVowel, text + at, case_split_, matched);
  }
  if (vowel == 0) vowel = modern_part(kVowelPrefixes, JamoTableId::kVowel, keys[at], matched);
  if (vowel == 0) return memoise(known, initial, Reading::kFailed);
  return read_after_vowel<kArchaic, kTrace>(position, initial, vowel, at + matched, depth);
}

// The second half: what follows the vowel, which ends `at` bytes after `position`.
template <bool kArchaic, bool kTrace>
std::uint32_t SyllableReader::read_after_vowel(int position, std::uint32_t initial,
                                               std::uint32_t vowel, int at, int depth) {
  const auto begins_at = [this, depth](int from, bool required) {
    return syllable_begins_at<kArchaic, kTrace>(from, required ? 1 : 0, depth);
  };
  const auto archaic_final = [&](int from) {
    if constexpr (kArchaic) {
      int matched = 0;
      const std::uint32_t final =
          archaic_part(JamoTableId::kArchaicFinal, line_ + from, case_split_, matched);
      if (final != 0) {
        if (ends_at(from + matched, kEndsBeforeAt)) return SyllableEnd{from + matched, final, true};
        if (begins_at(from + matched, true)) return SyllableEnd{from + matched, final, false};
      }
    }
    return SyllableEnd{-1, 0, false};
  };
  const SyllableEnd end =
      end_after_vowel(keys_.get(), classes_.get(), position + at, begins_at, archaic_final);
  std::uint32_t* const known = &readings_[2 * position];
  if (end.after < 0) return memoise(known, initial, Reading::kFailed);
  return memoise(known, initial,
                 Reading::of(end.after - position, initial, vowel, end.final).bits());
}

// Reads every position of the word from `position` on (at least that one), from the word's
// end backwards: each reading then finds the later ones that it depends on already known.
// The word ends at the first byte that is neither a letter nor "@": no spelling of a
// syllable holds another, so no reading passes over it or looks ahead beyond it.
// These readings are not traced: the trace shows fewer entries, never others.
template <bool kArchaic>
void SyllableReader::read_word_backwards(int position) {
  int word_end = position + 1;
  while (word_end < length_ &&
         (is_letter(static_cast<unsigned char>(line_[word_end])) || line_[word_end] == '@')) {
    ++word_end;
  }
  for (int at = word_end; at-- > position;) {
    if (readings_[2 * at] == Reading::kUnknown) read_at<kArchaic, false>(at, 0, 0);
  }
}

}  // namespace zwvx
