// A syllable as the reader reads it and the writer writes it: the codes of its parts.
//
// A part's code names the record that spells it: its table (JamoTableId) * 32 + its row
// + 1, or 0 when the part is absent (the silent initial, no final). So the reader hands on
// what it matched with no lookup, and the writer learns everything else of a part from
// its code by one load.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hangul/jamo.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/syllables.hpp"

namespace zwvx {

// The code base of a table's parts: the table's JamoTableId * 32.
constexpr std::uint32_t code_base(JamoTableId table) {
  return static_cast<std::uint32_t>(table) * 32;
}
constexpr std::uint8_t code_of(JamoTableId table, int row) {
  return static_cast<std::uint8_t>(code_base(table) + static_cast<std::uint32_t>(row) + 1);
}
// The codes fit in a byte; the finals' tables come last.
static_assert(code_base(JamoTableId::kArchaicFinal) + 31 < 256);

namespace detail {

// The canonical spelling of every part code, packed for a quick copy: at most three letters.
struct PartSpelling {
  std::array<char, 4> letters{};
  std::uint8_t length = 0;
};

constexpr void add_spellings(std::array<PartSpelling, 256>& spellings, JamoTableId table) {
  const JamoRecord* records = records_of(table);
  for (int row = 0; records[row].canonical != nullptr; ++row) {
    if (row >= 31) throw "a table of parts has more than 31 rows";
    PartSpelling& part = spellings[code_of(table, row)];
    for (const char* c = records[row].canonical; *c != '\0'; ++c) {
      if (part.length == 3) throw "a syllable part is longer than three letters";
      part.letters[part.length++] = *c;
    }
  }
}

constexpr std::array<PartSpelling, 256> make_part_spellings() {
  std::array<PartSpelling, 256> spellings{};
  for (const JamoTableId table :
       {JamoTableId::kInitial, JamoTableId::kArchaicInitial, JamoTableId::kVowel,
        JamoTableId::kArchaicVowel, JamoTableId::kFinal, JamoTableId::kDoubleFinal,
        JamoTableId::kArchaicFinal}) {
    add_spellings(spellings, table);
  }
  return spellings;
}
inline constexpr std::array<PartSpelling, 256> kPartSpellings = make_part_spellings();

// The jamo number of every part code in each place, with the length of its spelling, so
// that one load gives both. An initial's number is taken kVowelCount times, so that it adds
// to a vowel's to number the two together; an archaic part is so far below 0 that every sum
// with it is. The vowels and the finals have codes apart and share a table.
struct Part {
  std::int16_t number;
  std::uint8_t length;
};
struct PartInfo {
  static constexpr std::int16_t kArchaic = -2 * kInitialVowelCount;
  std::array<Part, 256> initial;  // code 0: the silent initial
  std::array<Part, 256> later;    // the vowels and the finals; code 0: no final
};

constexpr PartInfo make_part_info() {
  PartInfo info{};
  for (int code = 0; code < 256; ++code) {
    info.initial[code] = Part{PartInfo::kArchaic, kPartSpellings[code].length};
    info.later[code] = Part{PartInfo::kArchaic, kPartSpellings[code].length};
  }
  info.initial[0].number = static_cast<std::int16_t>(initial_vowel_index(kSilentInitial, 0));
  info.later[0].number = 0;
  const auto number = [](int n, int weight) {  // a row with no jamo number holds none
    return static_cast<std::int16_t>(n < 0 ? PartInfo::kArchaic : n * weight);
  };
  for (int row = 0; row < static_cast<int>(record_count(kInitialTable)); ++row) {
    info.initial[code_of(JamoTableId::kInitial, row)].number =
        number(initial_of_row(row), kVowelCount);
  }
  for (int row = 0; row < static_cast<int>(record_count(kVowelTable)); ++row) {
    info.later[code_of(JamoTableId::kVowel, row)].number = number(vowel_of_row(row), 1);
  }
  for (int row = 0; row < static_cast<int>(record_count(kFinalTable)); ++row) {
    info.later[code_of(JamoTableId::kFinal, row)].number = number(final_of_row(false, row), 1);
  }
  for (int row = 0; row < static_cast<int>(record_count(kDoubleFinalTable)); ++row) {
    info.later[code_of(JamoTableId::kDoubleFinal, row)].number = number(final_of_row(true, row), 1);
  }
  return info;
}
inline constexpr PartInfo kPartInfo = make_part_info();

}  // namespace detail

// The spelling length of a part by its code, in the place it stands (an initial, or a vowel
// or final).
constexpr std::uint8_t initial_length(std::uint32_t code) {
  return detail::kPartInfo.initial[code & 255].length;
}
constexpr std::uint8_t later_length(std::uint32_t code) {
  return detail::kPartInfo.later[code & 255].length;
}
// The jamo numbers of the parts: the initial with the vowel (initial_vowel_index), and the
// final; below 0 when a part is archaic.
constexpr int initial_vowel_of(std::uint32_t initial, std::uint32_t vowel) {
  return detail::kPartInfo.initial[initial & 255].number +
         detail::kPartInfo.later[vowel & 255].number;
}
constexpr int final_of(std::uint32_t final) {
  return detail::kPartInfo.later[final & 255].number;
}

// A reading in 32 bits: the number of text bytes the syllable takes (low byte), then the
// codes of its initial, vowel and final. Every syllable has a vowel, so a value whose vowel
// code is 0 is no syllable: 0 itself means "not read yet", kFailed "no syllable here".
class Reading {
 public:
  static constexpr std::uint32_t kUnknown = 0;
  static constexpr std::uint32_t kFailed = 1;

  constexpr Reading() = default;
  constexpr explicit Reading(std::uint32_t bits) : bits_(bits) {}
  static constexpr Reading of(int consumed, std::uint32_t initial, std::uint32_t vowel,
                              std::uint32_t final) {
    return Reading(static_cast<std::uint32_t>(consumed) | initial << 8 | vowel << 16 | final << 24);
  }
  // The canonical reading of a syllable of the 2350, taking its ZW spelling's length.
  static constexpr Reading of_syllable(std::int16_t index);
  // The reading of a syllable by its jamo (any of the 11172 Unicode precomposes), taking
  // `consumed` bytes.
  static constexpr Reading of_jamo(JamoParts parts, int consumed);

  constexpr std::uint32_t bits() const { return bits_; }
  constexpr bool is_syllable() const { return vowel() != 0; }
  constexpr int consumed() const { return static_cast<int>(bits_ & 0xff); }
  constexpr std::uint8_t initial() const { return static_cast<std::uint8_t>(bits_ >> 8); }
  constexpr std::uint8_t vowel() const { return static_cast<std::uint8_t>(bits_ >> 16); }
  constexpr std::uint8_t final() const { return static_cast<std::uint8_t>(bits_ >> 24); }

  // The syllable index of the reading, what find_syllable gives for its spelling: -1 when
  // a part is archaic or the 2350 lack the syllable.
  constexpr std::int16_t syllable_index() const {
    const int initial_vowel = initial_vowel_of(initial(), vowel());
    const int final_jamo = final_of(final());
    return (initial_vowel | final_jamo) < 0 ? std::int16_t{-1}
                                            : syllable_of(initial_vowel, final_jamo);
  }
  // The length of its canonical spelling.
  constexpr std::size_t spelling_length() const {
    return std::size_t{initial_length(initial())} + later_length(vowel()) + later_length(final());
  }
  // Writes its canonical spelling, NUL-terminated, into `out` (room for 20 bytes).
  std::size_t write_spelling(char* out) const {
    std::size_t size = 0;
    for (const std::uint8_t part : {initial(), vowel(), final()}) {
      const detail::PartSpelling& spelling = detail::kPartSpellings[part];
      std::memcpy(out + size, spelling.letters.data(), spelling.letters.size());
      size += spelling.length;
    }
    out[size] = '\0';
    return size;
  }

 private:
  std::uint32_t bits_ = kUnknown;
};

constexpr Reading Reading::of_jamo(JamoParts parts, int consumed) {
  const JamoSpelling& initial = kInitials[parts.initial];
  const JamoSpelling& vowel = kVowels[parts.vowel];
  const JamoSpelling& final = kFinals[parts.final];
  const std::uint32_t initial_code = initial.row == 0 ? 0 : code_of(initial.table, initial.row - 1);
  const std::uint32_t final_code = final.row == 0 ? 0 : code_of(final.table, final.row - 1);
  const std::uint32_t vowel_code = code_of(vowel.table, vowel.row - 1);
  return of(consumed, initial_code, vowel_code, final_code);
}

constexpr Reading Reading::of_syllable(std::int16_t index) {
  const JamoParts parts = jamo_parts(index);
  return of_jamo(parts, static_cast<int>(of_jamo(parts, 0).spelling_length()));
}

// The longest canonical spelling of a syllable, archaic parts included.
constexpr std::size_t longest_spelling() {
  std::size_t initial = 0;
  std::size_t vowel = 0;
  std::size_t final = 0;
  for (std::uint32_t code = 0; code < 256; ++code) {
    const auto in = [code](JamoTableId first, JamoTableId second) {
      return (code >= code_base(first) && code < code_base(first) + 32) ||
             (code >= code_base(second) && code < code_base(second) + 32);
    };
    if (in(JamoTableId::kInitial, JamoTableId::kArchaicInitial)) {
      initial = std::max<std::size_t>(initial, initial_length(code));
    }
    if (in(JamoTableId::kVowel, JamoTableId::kArchaicVowel)) {
      vowel = std::max<std::size_t>(vowel, later_length(code));
    }
    if (in(JamoTableId::kFinal, JamoTableId::kDoubleFinal) ||
        in(JamoTableId::kArchaicFinal, JamoTableId::kArchaicFinal)) {
      final = std::max<std::size_t>(final, later_length(code));
    }
  }
  return initial + vowel + final;
}

}  // namespace zwvx
