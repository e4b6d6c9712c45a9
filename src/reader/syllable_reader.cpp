#include "reader/syllable_reader.hpp"

#include <cassert>
#include <cstring>

#include "reader/jamo_matcher.hpp"
#include "reader/jamo_tables.hpp"
#include "writer/syllable_table.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kPositions = kMaxLineLength + 1;  // every position of a line and its end

enum State : std::uint8_t { kUnknown, kFailed, kRead };

// Nested readings past this depth first settle the rest of the word from its end.
constexpr int kMaxDepth = 64;

constexpr int kSilentInitial = 11;  // ㅇ, which no letter spells

constexpr std::uint8_t code_of(JamoTableId table, int row) {
  return static_cast<std::uint8_t>(static_cast<int>(table) * 32 + row + 1);
}
constexpr JamoTableId table_of(std::uint8_t code) {
  return static_cast<JamoTableId>((code - 1) / 32);
}
constexpr int row_of(std::uint8_t code) {
  return (code - 1) % 32;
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

// The syllable index of a reading's parts: -1 when a part is archaic.
std::int16_t index_of(const std::array<std::uint8_t, 3>& parts) {
  int initial = kSilentInitial;
  if (parts[0] != 0) {
    if (table_of(parts[0]) != JamoTableId::kInitial) return -1;
    initial = initial_of_row(row_of(parts[0]));
  }
  if (table_of(parts[1]) != JamoTableId::kVowel) return -1;
  int final = 0;
  if (parts[2] != 0) {
    const JamoTableId table = table_of(parts[2]);
    if (table == JamoTableId::kArchaicFinal) return -1;
    final = final_of_row(table == JamoTableId::kDoubleFinal, row_of(parts[2]));
  }
  return syllable_index(initial, vowel_of_row(row_of(parts[1])), final);
}

}  // namespace

SyllableReader::SyllableReader(const Settings& settings, const DebugFlags& debug,
                               OutputBuffer& trace)
    : settings_(settings),
      debug_(debug),
      trace_(trace),
      positions_(make_zeroed_array<Position>(kPositions)) {}

void SyllableReader::begin_line(const char* line, std::size_t length) {
  assert(length <= kMaxLineLength);
  line_ = line;
  length_ = static_cast<int>(length);
  case_split_ = settings_.case_split != 0;
  archaic_ = settings_.archaic_letters != 0;
  if (++generation_ == 0) {  // after four billion lines: forget for real, once
    for (std::size_t i = 0; i < kPositions; ++i) positions_[i].generation = 0;
    generation_ = 1;
  }
}

const char* SyllableReader::read_syllable(const char* text, int remaining, int& consumed,
                                          int& vowel_found, bool initial_required) {
  const auto position = static_cast<int>(text - line_);
  assert(position >= 0 && position <= length_ && remaining == length_ - position);
  (void)remaining;
  consumed = 0;
  vowel_found = 0;
  tracing_ = debug_.debug5 != 0;
  const Outcome& result = read_at(position, initial_required, 0);
  if (result.state != kRead) return nullptr;
  std::size_t size = 0;
  for (const std::uint8_t part : result.parts) {  // code 0, no part, has length 0
    const PartSpelling& spelling = kPartSpellings[part];
    std::memcpy(syllable_.data() + size, spelling.letters.data(), spelling.letters.size());
    size += spelling.length;
  }
  syllable_[size] = '\0';
  syllable_length_ = size;
  syllable_index_ = index_of(result.parts);
  consumed = result.consumed;
  vowel_found = 1;
  return syllable_.data();
}

void SyllableReader::trace_activation(int position) {
  trace_.append("zwsyllable(\"");
  trace_.append(std::string_view(line_ + position, static_cast<std::size_t>(length_ - position)));
  trace_.append("\")");
}

// The documented look-ahead, remembering every result. `depth` counts the nested readings
// on the machine's stack.
const SyllableReader::Outcome& SyllableReader::read_at(int position, bool required, int depth) {
  Outcome& result = outcome(position, required);
  if (result.state != kUnknown) return result;
  if (depth >= kMaxDepth) settle_word_from_its_end(position);
  if (tracing_) trace_activation(position);

  const char* const line = line_;
  const int end = length_;
  const auto ends_word = [&](int at, bool at_flag) {
    return at >= end || is_boundary(line + at, settings_, case_split_, at_flag);
  };
  const auto fail = [&](bool with_initial) -> const Outcome& {
    result.state = kFailed;
    if (with_initial) outcome(position, !required) = result;
    return result;
  };
  // With an initial consonant the reading does not depend on whether one is required, so it
  // is settled for both.
  const auto read = [&](std::uint8_t initial, std::uint8_t vowel, std::uint8_t final,
                        int consumed) -> const Outcome& {
    result.state = kRead;
    result.consumed = static_cast<std::uint8_t>(consumed);
    result.parts = {initial, vowel, final};
    if (initial != 0) outcome(position, !required) = result;
    return result;
  };

  // The archaic table of a part first when archaic letters are on, then the modern one.
  int matched = 0;
  const auto part_at = [&](int at, JamoTableId archaic_table, JamoTableId table,
                           const PrefixEntries& entries) -> std::uint8_t {
    if (archaic_) {
      const JamoMatch found = find_jamo(line + at, archaic_table, case_split_);
      if (found.canonical != nullptr) {
        matched = found.matched;
        return code_of(archaic_table, found.row);
      }
    }
    const std::uint8_t entry = prefix_entry(entries, line + at, case_split_);
    if (entry == 0) return 0;
    matched = prefix_matched(entry);
    return code_of(table, prefix_row(entry));
  };

  int at = position;
  const std::uint8_t initial =
      part_at(at, JamoTableId::kArchaicInitial, JamoTableId::kInitial, kInitialPrefixes);
  if (initial != 0) {
    // An initial consonant must be followed by more of the same word.
    at += matched;
    if (ends_word(at, true)) return fail(true);
  } else if (required) {
    return fail(false);
  }
  const std::uint8_t vowel =
      part_at(at, JamoTableId::kArchaicVowel, JamoTableId::kVowel, kVowelPrefixes);
  if (vowel == 0) return fail(initial != 0);
  at += matched;
  // Whatever follows the vowel begins the next syllable, if it can.
  if (ends_word(at, true) || read_at(at, false, depth + 1).state == kRead) {
    return read(initial, vowel, 0, at - position);
  }

  // A final consonant, which the rest of the word must then follow with an initial: the
  // archaic finals, the single finals, the double finals, in this order.
  for (int k = archaic_ ? 0 : 1; k < 3; ++k) {
    std::uint8_t final = 0;
    if (k == 0) {
      const JamoMatch found = find_jamo(line + at, JamoTableId::kArchaicFinal, case_split_);
      if (found.canonical != nullptr) {
        matched = found.matched;
        final = code_of(JamoTableId::kArchaicFinal, found.row);
      }
    } else {
      const bool single = k == 1;
      const std::uint8_t entry =
          prefix_entry(single ? kFinalPrefixes : kDoubleFinalPrefixes, line + at, case_split_);
      if (entry != 0) {
        matched = prefix_matched(entry);
        final =
            code_of(single ? JamoTableId::kFinal : JamoTableId::kDoubleFinal, prefix_row(entry));
      }
    }
    if (final == 0) continue;
    const int after = at + matched;
    if (ends_word(after, false) || read_at(after, true, depth + 1).state == kRead) {
      return read(initial, vowel, final, after - position);
    }
  }
  return fail(initial != 0);
}

// Reads every position of the word after `position` from the word's end backwards, both
// with and without a required initial: each reading then finds the later ones it depends on
// already known, and the nested readings stay one level deep. The word ends at the first
// byte that no spelling holds and that no reading passes over (letters and "@" continue it).
// These readings are not traced: the trace shows fewer entries, never others.
void SyllableReader::settle_word_from_its_end(int position) {
  int word_end = position + 1;
  while (word_end < length_ &&
         (is_letter(static_cast<unsigned char>(line_[word_end])) || line_[word_end] == '@')) {
    ++word_end;
  }
  const bool was_tracing = tracing_;
  tracing_ = false;
  for (int at = word_end - 1; at > position; --at) {
    read_at(at, false, 0);
    read_at(at, true, 0);
  }
  tracing_ = was_tracing;
}

}  // namespace zwvx
