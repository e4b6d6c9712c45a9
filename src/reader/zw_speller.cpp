#include "reader/zw_speller.hpp"

#include <cassert>
#include <cstring>

#include "common/limits.hpp"
#include "common/text.hpp"
#include "reader/nathsori_reader.hpp"

namespace zwvx {
namespace {

// A unit's text with a delimiter after it, at most.
[[maybe_unused]] constexpr std::size_t kMostUnitBytes =
    1 + (longest_spelling() > longest_nathsori_spelling() + 1 ? longest_spelling()
                                                              : longest_nathsori_spelling() + 1);
// Every unit takes at least two of the bound's bytes.
constexpr std::size_t kMostUnits = kMaxLineLength / 2;

}  // namespace

ZwSpeller::ZwSpeller(const Settings& settings)
    : settings_(settings),
      reader_(settings, no_trace_, no_trace_text_),
      units_(std::make_unique<Unit[]>(kMostUnits)),
      text_(make_zeroed_array<char>(kMaxLineLength + 1)) {}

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
  char spelling[20];
  unit.reading.write_spelling(spelling);  // with a NUL, which must not land in the text
  const int start = end - unit.length;
  std::memcpy(text + start, spelling, unit.length);
  return start;
}

bool ZwSpeller::reads_on_at_once(const Unit& unit, char next) const {
  // A syllable without a final, before a byte that no vowel's spelling holds: its initial and
  // vowel are the first that match, and the rest of the word reads on from after its vowel,
  // since what was put after it reads there. Not where a letter may begin another rule.
  if (unit.nathsori != nullptr || unit.reading.final() != 0 || !plain_letters_) return false;
  switch (next) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'w':
    case 'y':
    case '@':
      return false;
    default:
      return next != settings_.delimiter;
  }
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
  text[size] = '\0';
  reader_.begin_text(text, static_cast<std::size_t>(size));
  const auto letter_or_sign = [](char c) {
    return is_letter(static_cast<unsigned char>(c)) || c == '@' || c == '_';
  };
  plain_letters_ = !letter_or_sign(settings_.delimiter) && !letter_or_sign(settings_.nath_prefix) &&
                   !letter_or_sign(settings_.zw_off_mark[0]) && settings_.zw_off_mark[0] != '\0';
  int start = size;
  // After the last unit, a delimiter where the next byte would read on into the word, or
  // would be taken for the unit's delimiter.
  if (next != nullptr && (*next == settings_.delimiter ||
                          !is_boundary(next, settings_, settings_.case_split != 0, true))) {
    text[--start] = settings_.delimiter;
    reader_.rewrite(start, size);
  }
  for (int i = count; i-- > 0;) {
    const Unit& unit = units_[static_cast<std::size_t>(i)];
    const int end = start;
    start = put_unit(unit, end);
    reader_.rewrite(start, end);
    if (i == count - 1 || reads_on_at_once(unit, text[end]) || reads_back(start, unit)) {
      continue;
    }
    // Where it does not read back, a delimiter ends its word.
    text[end - 1] = settings_.delimiter;
    start = put_unit(unit, end - 1);
    reader_.rewrite(start, end);
  }
  return {text + start, static_cast<std::size_t>(size - start)};
}

}  // namespace zwvx
