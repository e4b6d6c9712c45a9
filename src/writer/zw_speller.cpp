#include "writer/zw_speller.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

#include "common/limits.hpp"
#include "common/text.hpp"
#include "reader/nathsori_reader.hpp"
#include "writer/zw.hpp"

namespace zwvx {
namespace {

// A unit's text with a delimiter after it, at most.
[[maybe_unused]] constexpr std::size_t kMostUnitBytes =
    1 + (longest_spelling() > longest_nathsori_spelling() + 1 ? longest_spelling()
                                                              : longest_nathsori_spelling() + 1);
// The bytes Reading::write_spelling may put past a spelling's end.
constexpr std::size_t kSpellingSpill = 4;
static_assert(sizeof(detail::PartSpelling{}.letters) == kSpellingSpill);
// Every unit takes at least two of the bound's bytes.
constexpr std::size_t kMostUnits = kMaxLineLength / 2;

}  // namespace

ZwSpeller::ZwSpeller(const Settings& settings)
    : settings_(settings),
      reader_(settings, no_trace_, no_trace_text_),
      units_(std::make_unique<Unit[]>(kMostUnits)),
      text_(make_zeroed_array<char>(kMaxLineLength + 1 + kSpellingSpill)) {}

void ZwSpeller::add_syllable(Reading reading, std::string_view& spilled) {
  add(Unit{reading, nullptr, static_cast<std::uint8_t>(reading.spelling_length())}, spilled);
}

void ZwSpeller::add_nathsori(const char* spelling, std::size_t length, std::string_view& spilled) {
  add(Unit{Reading(), spelling, static_cast<std::uint8_t>(length)}, spilled);
}

void ZwSpeller::add(const Unit& unit, std::string_view& spilled) {
  spilled = {};
  const std::size_t bytes = std::size_t{unit.length} + (unit.nathsori != nullptr ? 1 : 0) + 1;
  assert(bytes <= kMostUnitBytes);
  if (bound_ + bytes > kMaxLineLength) {
    // A delimiter after them, where a unit follows: it stands before a letter at most.
    const char letter = 'a';
    spilled = spell(&letter);
  }
  units_[static_cast<std::size_t>(count_++)] = unit;
  bound_ += bytes;
}

int ZwSpeller::put_unit(const Unit& unit, int end) {
  char* const text = text_.get();
  if (unit.nathsori != nullptr) {
    const int start = end - 1 - unit.length;
    text[start] = settings_.nath_prefix;
    std::memcpy(text + start + 1, unit.nathsori, unit.length);
    return start;
  }
  // Its parts are put four bytes at a time, and a NUL after them (Reading::write_spelling):
  // the bytes they put past its end, of the text after it, are put back. text_ has room
  // for them after its last byte.
  const int start = end - unit.length;
  char after[kSpellingSpill];
  std::memcpy(after, text + end, sizeof after);
  unit.reading.write_spelling(text + start);
  std::memcpy(text + end, after, sizeof after);
  return start;
}

namespace {

constexpr bool is_vowel_letter(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'w' || c == 'y';
}

// The pairs of letters that begin a spelling of the initials' and the finals' tables, a bit
// per second letter: where a final of one letter and the initial after it make such a pair,
// the tables may read them otherwise.
constexpr std::array<std::uint32_t, 26> make_joining_pairs() {
  std::array<std::uint32_t, 26> pairs{};
  const auto add = [&pairs](const char* spelling) {
    if (spelling == nullptr || spelling[0] < 'a' || spelling[0] > 'z' || spelling[1] < 'a' ||
        spelling[1] > 'z') {
      return;
    }
    pairs[static_cast<std::size_t>(spelling[0] - 'a')] |= std::uint32_t{1} << (spelling[1] - 'a');
  };
  for (const JamoTableId table :
       {JamoTableId::kInitial, JamoTableId::kFinal, JamoTableId::kDoubleFinal}) {
    for (const JamoRecord* record = records_of(table); record->canonical != nullptr; ++record) {
      add(record->canonical);
      for (const char* alternate : record->alternates) add(alternate);
    }
  }
  return pairs;
}
constexpr std::array<std::uint32_t, 26> kJoiningPairs = make_joining_pairs();

// For each modern vowel, a bit per letter: whether a spelling of a vowel begins with the
// vowel's canonical spelling and the letter, so that the vowel could be read on into it.
constexpr std::array<std::uint32_t, 32> make_vowel_extensions() {
  std::array<std::uint32_t, 32> extensions{};
  const JamoRecord* const vowels = records_of(JamoTableId::kVowel);
  for (int row = 0; vowels[row].canonical != nullptr; ++row) {
    const std::string_view spelling = vowels[row].canonical;
    for (const JamoRecord* record = vowels; record->canonical != nullptr; ++record) {
      for (const char* other : {record->canonical, record->alternates[0], record->alternates[1],
                                record->alternates[2]}) {
        if (other == nullptr) continue;
        const std::string_view longer = other;
        if (longer.size() > spelling.size() && longer.substr(0, spelling.size()) == spelling &&
            longer[spelling.size()] >= 'a' && longer[spelling.size()] <= 'z') {
          extensions[static_cast<std::size_t>(row)] |= std::uint32_t{1}
                                                       << (longer[spelling.size()] - 'a');
        }
      }
    }
  }
  return extensions;
}
constexpr std::array<std::uint32_t, 32> kVowelExtensions = make_vowel_extensions();

}  // namespace

bool ZwSpeller::reads_on_at_once(const Unit& unit, char next) const {
  // Modern letters only, none of which may begin another rule.
  if (unit.nathsori != nullptr || !plain_letters_ || settings_.archaic_letters != 0 ||
      next == settings_.delimiter || next == '@') {
    return false;
  }
  // The initial and the vowel are the first that match: no spelling of an initial holds a
  // vowel's letter, and a vowel reads on only into another vowel's letter, where a spelling
  // of a vowel begins with its own and that letter.
  const std::uint32_t final = unit.reading.final();
  if (is_vowel_letter(next)) {
    // Without a final, before a letter that no vowel's spelling takes after this one's:
    // the next syllable reads at once, as below.
    const std::uint32_t row = unit.reading.vowel() - code_base(JamoTableId::kVowel) - 1;
    return final == 0 && row < kVowelExtensions.size() &&
           (kVowelExtensions[row] >> (next - 'a') & 1) == 0;
  }
  // Without a final: the rest of the word reads on from after the vowel, since what was put
  // after it reads there.
  if (final == 0) return true;
  // A final of one letter before a consonant, which begins the next syllable's initial: the
  // letter read as an initial meets no vowel, and as a final it is the first of its table
  // that matches, and the next syllable reads on after it, where the two letters begin no
  // spelling of these tables together.
  const detail::PartSpelling& spelling = detail::kPartSpellings[final];
  if (final >= code_base(JamoTableId::kDoubleFinal) || spelling.length != 1 ||
      !is_lower(static_cast<unsigned char>(next))) {
    return false;
  }
  const auto first = static_cast<std::size_t>(spelling.letters[0] - 'a');
  return (kJoiningPairs[first] >> (next - 'a') & 1) == 0;
}

ZwSpeller::Half ZwSpeller::first_half_at(const char* at, bool required,
                                         const char* next_vowel_end) const {
  const bool case_split = settings_.case_split != 0;
  const std::uint8_t initial = prefix_entry(kInitialPrefixes, at, case_split);
  if (initial == 0 && required) return Half::kFails;
  const char* const vowel_at = at + prefix_matched(initial);
  const std::uint8_t vowel = prefix_entry(kVowelPrefixes, vowel_at, case_split);
  if (vowel == 0) return Half::kFails;
  return vowel_at + prefix_matched(vowel) == next_vowel_end ? Half::kReadsOn : Half::kOther;
}

ZwSpeller::Verdict ZwSpeller::verdict_at_once(const Unit& unit, const char* text,
                                              const Unit& next) const {
  // Modern letters only, none of which may begin another rule, in syllables.
  if (unit.nathsori != nullptr || !plain_letters_ || settings_.archaic_letters != 0) {
    return Verdict::kUnknown;
  }
  const char* const after = text + unit.length;
  const auto byte = static_cast<unsigned char>(*after);
  // "@" ends a run of letters for a final, not for a vowel; a delimiter after a unit before
  // the next would be taken for its own: both are left to the reader.
  if (byte == '@' || byte == static_cast<unsigned char>(settings_.delimiter)) {
    return Verdict::kUnknown;
  }
  const bool case_split = settings_.case_split != 0;
  // The reading's own first half: an initial or a vowel that is not the unit's is read
  // otherwise (a reading begins with the first half the tables give, with no other try).
  const std::uint8_t initial = prefix_entry(kInitialPrefixes, text, case_split);
  const int initial_length = prefix_matched(initial);
  if (std::uint32_t{initial & 31u} != unit.reading.initial() ||
      initial_length != spelling_length(unit.reading.initial())) {
    return Verdict::kDoesNot;
  }
  const std::uint8_t vowel = prefix_entry(kVowelPrefixes, text + initial_length, case_split);
  if (vowel == 0 || code_base(JamoTableId::kVowel) + (vowel & 31u) != unit.reading.vowel() ||
      prefix_matched(vowel) != spelling_length(unit.reading.vowel())) {
    return Verdict::kDoesNot;
  }
  // After the vowel, the reader's grammar in its order. No final: the word ends there, or
  // the rest reads on from there (it does, as the next unit).
  if (unit.reading.final() == 0) return Verdict::kReads;
  return verdict_after_vowel(unit, text + initial_length + prefix_matched(vowel), after, next);
}

ZwSpeller::Verdict ZwSpeller::verdict_after_vowel(const Unit& unit, const char* at,
                                                  const char* after, const Unit& next) const {
  const bool word_ends =
      !is_letter(static_cast<unsigned char>(*after));  // before a nathsori's prefix
  const bool case_split = settings_.case_split != 0;
  // Where a first half read in the unit passes and its vowel ends where the next unit's
  // does, the reading goes on from there as the next unit's does, which reads.
  const char* const next_vowel_end = word_ends ? nullptr
                                               : after + spelling_length(next.reading.initial()) +
                                                     spelling_length(next.reading.vowel());
  // A syllable that begins at the final is read without it.
  switch (first_half_at(at, false, next_vowel_end)) {
    case Half::kReadsOn:
      return Verdict::kDoesNot;
    case Half::kOther:
      return Verdict::kUnknown;
    case Half::kFails:
      break;
  }
  // A final of the single table, then of the double one, taken where the word ends after
  // it or a syllable with an initial begins there.
  for (int k = 0; k < 2; ++k) {
    const std::uint8_t entry = k == 0 ? prefix_entry(kFinalPrefixes, at, case_split)
                                      : prefix_entry(kDoubleFinalPrefixes, at, case_split);
    if (entry == 0) continue;
    const char* const end = at + prefix_matched(entry);
    if (end == after) {
      // The next unit, read with an initial required, reads where it has one.
      if (!word_ends && next.reading.initial() == 0) return Verdict::kUnknown;
      return final_code(k, entry) == unit.reading.final() ? Verdict::kReads : Verdict::kDoesNot;
    }
    if (end > after) return Verdict::kUnknown;
    // Inside the unit's final, where letters of it follow.
    switch (first_half_at(end, true, next_vowel_end)) {
      case Half::kReadsOn:
        return Verdict::kDoesNot;  // a shorter final is taken
      case Half::kOther:
        return Verdict::kUnknown;
      case Half::kFails:
        break;
    }
  }
  return Verdict::kDoesNot;  // no final is taken: the reading fails
}

bool ZwSpeller::reads_back(int position, const Unit& unit) {
  const char* const text = text_.get() + position;
  // The rules the scanner tries before a syllable: the ZW-off mark, a nathsori. (A double-
  // byte character, a ks escape and a run of capitals begin with no letter of a spelling.)
  const std::size_t mark = mark_length(settings_.zw_off_mark);
  if (mark != 0 && std::strncmp(text, settings_.zw_off_mark.data(), mark) == 0) return false;
  int consumed = 0;
  const char* const nathsori = read_nathsori(text, settings_, consumed);
  std::size_t length = 0;
  if (unit.nathsori != nullptr) {
    if (nathsori == nullptr || std::strcmp(nathsori, unit.nathsori) != 0) return false;
    length = std::size_t{unit.length} + 1;
    if (static_cast<std::size_t>(consumed) != length) return false;
  } else {
    if (nathsori != nullptr) return false;
    const Reading reading = reader_.read(position);
    length = unit.length;
    if (reading.consumed() != static_cast<int>(length) ||
        (reading.bits() & ~0xFFu) != (unit.reading.bits() & ~0xFFu)) {
      return false;
    }
  }
  // One delimiter after a unit is taken for its own.
  return text[length] != settings_.delimiter;
}

std::string_view ZwSpeller::spell(const char* next) {
  const int count = count_;
  count_ = 0;
  const auto size = static_cast<int>(bound_);
  bound_ = 0;
  if (count == 0) return {};
  char* const text = text_.get();
  const auto letter_or_sign = [](char c) {
    return is_letter(static_cast<unsigned char>(c)) || c == '@' || c == '_';
  };
  plain_letters_ = !letter_or_sign(settings_.delimiter) && !letter_or_sign(settings_.nath_prefix) &&
                   !letter_or_sign(settings_.zw_off_mark[0]) && settings_.zw_off_mark[0] != '\0';
  // After the last unit, a delimiter where the next byte would read on into the word, or
  // would be taken for the unit's delimiter.
  const bool delimited =
      next != nullptr && (*next == settings_.delimiter ||
                          !is_boundary(next, settings_, settings_.case_split != 0, true));
  text[size] = '\0';
  int start = size;
  if (delimited) text[--start] = settings_.delimiter;
  // The reader is begun only where a unit is left to it, and knows the text from `known`
  // on: the bytes before are rewritten for it when it next reads.
  int known = size + 1;
  for (int i = count; i-- > 0;) {
    const Unit& unit = units_[static_cast<std::size_t>(i)];
    const int end = start;
    start = put_unit(unit, end);
    if (i == count - 1 || reads_on_at_once(unit, text[end])) continue;
    Verdict verdict = verdict_at_once(unit, text + start, units_[static_cast<std::size_t>(i) + 1]);
    if (verdict == Verdict::kUnknown) {
      if (known > size) {
        reader_.begin_text(text, static_cast<std::size_t>(size));
        known = size;
      }
      reader_.rewrite(start, known);
      known = start;
      verdict = reads_back(start, unit) ? Verdict::kReads : Verdict::kDoesNot;
    }
    if (verdict == Verdict::kReads) continue;
    // Where it does not read back, a delimiter ends its word.
    text[end - 1] = settings_.delimiter;
    start = put_unit(unit, end - 1);
    if (known <= size) known = std::max(known, end);
  }
  return {text + start, static_cast<std::size_t>(size - start)};
}

bool Zw::keep_text(const char* text, std::size_t length, WordText& word) {
  if (length == 0 || length > WordText::kCapacity) return false;
  std::memset(word.text, 0, WordText::kCapacity);
  std::memcpy(word.text, text, length);
  word.zw_lengths = {};
  word.length = static_cast<std::uint8_t>(length);
  word.reach = static_cast<std::uint8_t>(length);
  word.count = 1;
  return true;
}

}  // namespace zwvx
