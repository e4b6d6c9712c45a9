#include "reader/syllable_reader.hpp"

#include <cassert>
#include <cstring>

#include "reader/jamo_matcher.hpp"
#include "reader/jamo_tables.hpp"
#include "writer/syllable_table.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kPositions = kMaxLineLength + 1;  // every position of a line and its end

// Nested readings past this depth first settle the rest of the word from its end.
constexpr int kMaxDepth = 64;

constexpr int kSilentInitial = 11;  // ㅇ, which no letter spells

constexpr std::uint32_t code_base(JamoTableId table) {
  return static_cast<std::uint32_t>(table) * 32;
}
constexpr std::uint8_t code_of(JamoTableId table, int row) {
  return static_cast<std::uint8_t>(code_base(table) + static_cast<std::uint32_t>(row) + 1);
}

// The canonical spelling of every part code, packed for a quick copy: at most three letters.
struct PartSpelling {
  std::array<char, 4> letters{};
  std::uint8_t length = 0;
};

template <std::size_t N>
constexpr void add_spellings(std::array<PartSpelling, 256>& spellings, JamoTableId table,
                             const JamoRecord (&records)[N]) {
  for (std::size_t row = 0; row + 1 < N; ++row) {
    PartSpelling& part = spellings[code_of(table, static_cast<int>(row))];
    for (const char* c = records[row].canonical; *c != '\0'; ++c) {
      if (part.length == 3) throw "a syllable part is longer than three letters";
      part.letters[part.length++] = *c;
    }
  }
}

constexpr std::array<PartSpelling, 256> make_part_spellings() {
  std::array<PartSpelling, 256> spellings{};
  add_spellings(spellings, JamoTableId::kInitial, kInitialTable);
  add_spellings(spellings, JamoTableId::kArchaicInitial, kArchaicInitialTable);
  add_spellings(spellings, JamoTableId::kVowel, kVowelTable);
  add_spellings(spellings, JamoTableId::kArchaicVowel, kArchaicVowelTable);
  add_spellings(spellings, JamoTableId::kFinal, kFinalTable);
  add_spellings(spellings, JamoTableId::kDoubleFinal, kDoubleFinalTable);
  add_spellings(spellings, JamoTableId::kArchaicFinal, kArchaicFinalTable);
  return spellings;
}
constexpr std::array<PartSpelling, 256> kPartSpellings = make_part_spellings();

// The jamo number (syllable_table.hpp) of every part code, -1 for the archaic ones.
struct JamoNumbers {
  std::array<std::int8_t, 256> initial{};
  std::array<std::int8_t, 256> vowel{};
  std::array<std::int8_t, 256> final{};
};

JamoNumbers make_jamo_numbers() {
  JamoNumbers numbers;
  numbers.initial.fill(-1);
  numbers.vowel.fill(-1);
  numbers.final.fill(-1);
  numbers.initial[0] = kSilentInitial;
  numbers.final[0] = 0;
  for (int row = 0; row + 1 < static_cast<int>(std::size(kInitialTable)); ++row) {
    numbers.initial[code_of(JamoTableId::kInitial, row)] =
        static_cast<std::int8_t>(initial_of_row(row));
  }
  for (int row = 0; row + 1 < static_cast<int>(std::size(kVowelTable)); ++row) {
    numbers.vowel[code_of(JamoTableId::kVowel, row)] = static_cast<std::int8_t>(vowel_of_row(row));
  }
  for (int row = 0; row + 1 < static_cast<int>(std::size(kFinalTable)); ++row) {
    numbers.final[code_of(JamoTableId::kFinal, row)] =
        static_cast<std::int8_t>(final_of_row(false, row));
  }
  for (int row = 0; row + 1 < static_cast<int>(std::size(kDoubleFinalTable)); ++row) {
    numbers.final[code_of(JamoTableId::kDoubleFinal, row)] =
        static_cast<std::int8_t>(final_of_row(true, row));
  }
  return numbers;
}
const JamoNumbers kJamoNumbers = make_jamo_numbers();

// A part from one of the four modern tables at `text`, by its first three letters: its
// code, 0 when none matches; `matched` receives the number of text bytes it takes.
inline std::uint32_t modern_part(const PrefixEntries& entries, JamoTableId table,
                                 const std::array<std::uint8_t, 256>& later_letters,
                                 const char* text, int& matched) {
  const int first = kFoldedLetterNumber[static_cast<unsigned char>(text[0])];
  if (first == 0) return 0;
  const int second = later_letters[static_cast<unsigned char>(text[1])];
  const int third = second == 0 ? 0 : later_letters[static_cast<unsigned char>(text[2])];
  const std::uint8_t entry = entries[(first * 27 + second) * 27 + third];
  if (entry == 0) return 0;
  matched = prefix_matched(entry);
  return code_base(table) + (entry & 31u);
}

// A part from an archaic table.
inline std::uint32_t archaic_part(JamoTableId table, const char* text, bool case_split,
                                  int& matched) {
  const JamoMatch found = find_jamo(text, table, case_split);
  if (found.canonical == nullptr) return 0;
  matched = found.matched;
  return code_of(table, found.row);
}

}  // namespace

std::int16_t Reading::syllable_index() const {
  return zwvx::syllable_index(kJamoNumbers.initial[initial()], kJamoNumbers.vowel[vowel()],
                              kJamoNumbers.final[final()]);
}

std::size_t Reading::spelling_length() const {
  return kPartSpellings[initial()].length + kPartSpellings[vowel()].length +
         kPartSpellings[final()].length;
}

std::size_t Reading::write_spelling(char* out) const {
  std::size_t size = 0;
  for (const std::uint8_t part : {initial(), vowel(), final()}) {  // no part has length 0
    const PartSpelling& spelling = kPartSpellings[part];
    std::memcpy(out + size, spelling.letters.data(), spelling.letters.size());
    size += spelling.length;
  }
  out[size] = '\0';
  return size;
}

SyllableReader::SyllableReader(const Settings& settings, const DebugFlags& debug,
                               OutputBuffer& trace)
    : settings_(settings),
      debug_(debug),
      trace_(trace),
      readings_(make_zeroed_array<std::uint32_t>(2 * kPositions)) {}

void SyllableReader::begin_line(const char* line, std::size_t length) {
  assert(length <= kMaxLineLength && line[length] == '\0');
  // Only the previous line's positions and its end can hold readings.
  std::memset(readings_.get(), 0,
              2 * sizeof(std::uint32_t) * (static_cast<std::size_t>(length_) + 1));
  line_ = line;
  length_ = static_cast<int>(length);
  case_split_ = settings_.case_split != 0;
  archaic_ = settings_.archaic_letters != 0;
  tracing_ = debug_.debug5 != 0;
  later_letters_ = case_split_ ? &kLetterNumber : &kFoldedLetterNumber;
  const int key = static_cast<unsigned char>(settings_.delimiter) << 1 | int{case_split_};
  if (key != boundary_key_) {
    boundary_key_ = key;
    for (int c = 0; c < 256; ++c) {
      const char byte[2] = {static_cast<char>(c), '\0'};
      boundary_[c] = static_cast<std::uint8_t>(
          (is_boundary(byte, settings_, case_split_, false) ? kEndsBeforeAt : 0) |
          (is_boundary(byte, settings_, case_split_, true) ? kEndsAfterAt : 0));
    }
  }
}

const char* SyllableReader::read_syllable(const char* text, int remaining, int& consumed,
                                          int& vowel_found, bool initial_required) {
  const auto position = static_cast<int>(text - line_);
  assert(position >= 0 && position <= length_ && remaining == length_ - position);
  (void)remaining;
  consumed = 0;
  vowel_found = 0;
  const int required = initial_required ? 1 : 0;
  std::uint32_t bits = readings_[2 * position + required];
  if (bits == Reading::kUnknown) {
    bits = archaic_ ? read_at<true>(position, required, 0) : read_at<false>(position, required, 0);
  }
  const Reading reading(bits);
  if (!reading.is_syllable()) return nullptr;
  syllable_length_ = reading.write_spelling(syllable_.data());
  syllable_index_ = reading.syllable_index();
  consumed = reading.consumed();
  vowel_found = 1;
  return syllable_.data();
}

void SyllableReader::trace_activation(int position) {
  trace_.append("zwsyllable(\"");
  trace_.append(std::string_view(line_ + position, static_cast<std::size_t>(length_ - position)));
  trace_.append("\")");
}

// The documented look-ahead, remembering every result. `depth` counts the nested readings
// on the machine's stack. The line's NUL is a boundary and matches no spelling, so the end
// of the line needs no test of its own.
template <bool kArchaic>
std::uint32_t SyllableReader::read_at(int position, int required, int depth) {
  std::uint32_t* const known = &readings_[2 * position];
  if (known[required] != Reading::kUnknown) return known[required];
  if (depth >= kMaxDepth) settle_word_from_its_end<kArchaic>(position);
  if (tracing_) trace_activation(position);

  // With an initial consonant a reading does not depend on whether one is required, so it
  // is settled for both; without one, it fails where one is required.
  const auto settle = [&](std::uint32_t initial, std::uint32_t bits) {
    if (initial != 0) {
      known[0] = bits;
      known[1] = bits;
    } else {
      known[0] = bits;
      known[1] = Reading::kFailed;
    }
    return bits;
  };

  const char* const text = line_ + position;
  const std::array<std::uint8_t, 256>& later = *later_letters_;
  int matched = 0;
  // The archaic table of a part first when archaic letters are on, then the modern one.
  std::uint32_t initial = 0;
  if constexpr (kArchaic)
    initial = archaic_part(JamoTableId::kArchaicInitial, text, case_split_, matched);
  if (initial == 0)
    initial = modern_part(kInitialPrefixes, JamoTableId::kInitial, later, text, matched);
  int at = 0;
  if (initial != 0) {
    // An initial consonant must be followed by more of the same word.
    at = matched;
    if (ends_word(text + at, kEndsAfterAt)) return settle(initial, Reading::kFailed);
  } else if (required) {
    known[1] = Reading::kFailed;
    return Reading::kFailed;
  }

  std::uint32_t vowel = 0;
  if constexpr (kArchaic)
    vowel = archaic_part(JamoTableId::kArchaicVowel, text + at, case_split_, matched);
  if (vowel == 0)
    vowel = modern_part(kVowelPrefixes, JamoTableId::kVowel, later, text + at, matched);
  if (vowel == 0) return settle(initial, Reading::kFailed);
  at += matched;
  // Whatever follows the vowel begins the next syllable, if it can.
  if (ends_word(text + at, kEndsAfterAt) ||
      Reading(read_at<kArchaic>(position + at, 0, depth + 1)).is_syllable()) {
    return settle(initial, Reading::of(at, initial, vowel, 0).bits());
  }

  // A final consonant, which the rest of the word must then follow with an initial: the
  // archaic finals, the single finals, the double finals, in this order.
  const auto try_final = [&](std::uint32_t final) {
    if (final == 0) return false;
    const int after = at + matched;
    return ends_word(text + after, kEndsBeforeAt) ||
           Reading(read_at<kArchaic>(position + after, 1, depth + 1)).is_syllable();
  };
  std::uint32_t final = 0;
  if constexpr (kArchaic) {
    final = archaic_part(JamoTableId::kArchaicFinal, text + at, case_split_, matched);
    if (try_final(final))
      return settle(initial, Reading::of(at + matched, initial, vowel, final).bits());
  }
  final = modern_part(kFinalPrefixes, JamoTableId::kFinal, later, text + at, matched);
  if (try_final(final))
    return settle(initial, Reading::of(at + matched, initial, vowel, final).bits());
  final = modern_part(kDoubleFinalPrefixes, JamoTableId::kDoubleFinal, later, text + at, matched);
  if (try_final(final))
    return settle(initial, Reading::of(at + matched, initial, vowel, final).bits());
  return settle(initial, Reading::kFailed);
}

// Reads every position of the word after `position` from the word's end backwards, both
// with and without a required initial: each reading then finds the later ones it depends on
// already known, and the nested readings stay one level deep. The word ends at the first
// byte that no spelling holds and that no reading passes over (letters and "@" continue it).
// These readings are not traced: the trace shows fewer entries, never others.
template <bool kArchaic>
void SyllableReader::settle_word_from_its_end(int position) {
  int word_end = position + 1;
  while (word_end < length_ &&
         (is_letter(static_cast<unsigned char>(line_[word_end])) || line_[word_end] == '@')) {
    ++word_end;
  }
  const bool was_tracing = tracing_;
  tracing_ = false;
  for (int at = word_end - 1; at > position; --at) {
    read_at<kArchaic>(at, 0, 0);
    read_at<kArchaic>(at, 1, 0);
  }
  tracing_ = was_tracing;
}

template std::uint32_t SyllableReader::read_at<false>(int, int, int);
template std::uint32_t SyllableReader::read_at<true>(int, int, int);

}  // namespace zwvx
