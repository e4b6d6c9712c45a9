#include "reader/line_scanner.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/limits.hpp"
#include "common/text.hpp"
#include "reader/nathsori_reader.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kPositions = kMaxLineLength + 1;

constexpr const char kLineEnd[] = "\n";

// The blanks that the C library's formatted input skips before a number, in the C locale.
constexpr bool is_c_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::size_t letter_run(const char* text, const Settings& settings) {
  std::size_t n = 0;
  while (!is_boundary(text + n, settings, false, false)) ++n;
  return n;
}

std::size_t capital_run(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && is_upper(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

bool is_ks_escape(const char* text, const char* end) {
  if (end - text < 4 || std::memcmp(text, "<ks:", 4) != 0) return false;
  // The conversion reads "<ks:", blanks, at most two characters, blanks, at most two more,
  // and looks at most one past each number. Hand it only that stretch: the C library
  // measures the whole string it is given, which at every escape of a long line would
  // make the line's cost quadratic.
  const char* q = text + 4;
  const auto skip_spaces = [&] {
    while (q < end && is_c_space(static_cast<unsigned char>(*q))) ++q;
  };
  const auto take = [&](std::ptrdiff_t n) { q = std::min(q + n, end); };
  skip_spaces();
  take(2);
  skip_spaces();
  take(3);
  char stretch[kMaxLineLength + 1];
  const auto size = static_cast<std::size_t>(q - text);
  std::memcpy(stretch, text, size);
  stretch[size] = '\0';
  unsigned first = 0;
  unsigned second = 0;
  return std::sscanf(stretch, "<ks:%02x%02x>", &first, &second) == 2;
}

LineScanner::LineScanner(Settings& settings, SyllableReader& reader, OutputWriter& writer)
    : settings_(settings),
      reader_(reader),
      writer_(writer),
      check_generation_(make_zeroed_array<std::uint32_t>(kPositions)),
      check_result_(make_zeroed_array<std::uint8_t>(kPositions)),
      check_path_(make_zeroed_array<std::int16_t>(kPositions)) {}

void LineScanner::update_byte_kinds() {
  const auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
  const std::uint64_t key =
      byte(settings_.delimiter) | byte(settings_.nath_prefix) << 8 |
      byte(settings_.zw_off_mark[0]) << 16 | byte(settings_.zw_on_mark[0]) << 24 |
      std::uint64_t{settings_.case_split != 0} << 32 |
      std::uint64_t{settings_.archaic_letters != 0} << 33 | std::uint64_t{reader_.traces()} << 34;
  if (key == kinds_key_) return;
  kinds_key_ = key;
  const auto off_mark = static_cast<unsigned char>(settings_.zw_off_mark[0]);
  const auto on_mark = static_cast<unsigned char>(settings_.zw_on_mark[0]);
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    // A double-byte character, a ks escape, a mark (an empty one begins everywhere).
    const bool begins_any = is_lead_byte(c) || c == '<';
    const bool begins_on = begins_any || on_mark == '\0' || c == on_mark;
    outside_kinds_[i] = begins_on ? kAnyUnit : kPlainByte;
    // Inside, also a nathsori, a word in capitals, and the letter-run end the delimiter
    // makes. A syllable may begin with a letter, and with archaic letters with "@" and
    // the other signs their spellings use.
    const bool begins_off = begins_any || off_mark == '\0' || c == off_mark;
    const bool special = begins_off || c == static_cast<unsigned char>(settings_.nath_prefix) ||
                         c == static_cast<unsigned char>(settings_.delimiter) ||
                         (settings_.case_split != 0 && is_upper(c)) ||
                         (settings_.archaic_letters != 0 && (c == '@' || c == '0' || c == '_'));
    inside_kinds_[i] = special ? kAnyUnit : is_letter(c) ? kWord : kPlainByte;
    // The trace of the syllable reader shows its reading at every other byte too.
    if (reader_.traces() && inside_kinds_[i] == kPlainByte) inside_kinds_[i] = kAnyUnit;
  }
  // Whether every letter that a word read forwards may hold, past its first, is a word's:
  // then no other rule begins inside such a word. The delimiter and, with case splitting,
  // the capitals end a word.
  letters_are_words_ = true;
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    const bool ends_word = c == static_cast<unsigned char>(settings_.delimiter) ||
                           (settings_.case_split != 0 && is_upper(c));
    if (is_letter(c) && !ends_word && inside_kinds_[i] != kWord) letters_are_words_ = false;
  }
}

void LineScanner::scan_line(const char* line, std::size_t length, bool translate) {
  if (line == nullptr) {
    writer_.output_unit(nullptr, 0, false, false, false);
    return;
  }
  if (!translate) {
    writer_.output_unit(line, length, false, false, false);
    writer_.output_unit(kLineEnd, 1, false, false, false);
    return;
  }

  line_ = line;
  end_ = line + length;
  run_start_ = run_end_ = nullptr;
  switched_by_empty_mark_ = nullptr;
  reader_.begin_line(line, length);
  if (++generation_ == 0) {
    std::fill_n(check_generation_.get(), kPositions, 0u);
    generation_ = 1;
  }
  update_byte_kinds();
  direct_ = writer_.writes_directly();

  // The short ways keep what they read of the scanner's state in locals: every byte the
  // writer stores might otherwise be taken to change it.
  const char* const end = end_;
  const char delimiter = settings_.delimiter;
  const bool direct = direct_;
  const bool writes_words = direct_ && letters_are_words_ && reader_.reads_words() &&
                            writer_.holds_syllables(kWordSyllables);
  const ByteKinds* kinds = settings_.zw_active ? &inside_kinds_ : &outside_kinds_;
  const char* p = line;
  while (p < end) {
    const std::uint8_t kind = (*kinds)[static_cast<unsigned char>(*p)];
    if (writes_words && kind != kAnyUnit) {
      // Most words read forwards, and where no letter begins another rule inside a word,
      // their syllables are written as they are read, and made output when the word has
      // read so; the plain bytes between them with them.
      p = write_words(p, *kinds);
      // A word that does not read so is read syllable by syllable, as far as read() has
      // read it already: there no word is read forwards.
      while (p < end && (*kinds)[static_cast<unsigned char>(*p)] == kWord) {
        p = scan_word(p);
        if (!reader_.has_read(static_cast<int>(p - line))) break;
      }
      continue;
    }
    if (kind == kWord) {
      // Else their syllables follow one another while no other rule applies at the next.
      Reading* const syllables = word_.data();
      const int count =
          reader_.read_word(static_cast<int>(p - line), syllables, static_cast<int>(word_.size()));
      if (count > 0) {
        for (int i = 0;;) {
          const Reading reading = syllables[i];
          hand_on_syllable(reading);
          p += reading.consumed();
          if (++i == count || (*kinds)[static_cast<unsigned char>(*p)] != kWord) break;
        }
        if (p < end && *p == delimiter) ++p;  // one delimiter is consumed
        continue;
      }
      p = scan_word(p);
      continue;
    }
    if (kind == kPlainByte && direct) {
      writer_.write_plain_byte(*p++);
      continue;
    }
    if (kind == kPlainByte) {
      hand_on_plain(p++, 1);
      continue;
    }
    p = scan_rules(p);
    kinds = settings_.zw_active ? &inside_kinds_ : &outside_kinds_;
  }
  if (direct) {
    writer_.write_line_end();
  } else {
    writer_.output_unit(kLineEnd, 1, false, false, true);
  }
}

const char* LineScanner::write_words(const char* p, const ByteKinds& kinds) {
  const char* const line = line_;
  const char* const end = end_;
  const char delimiter = settings_.delimiter;
  const SyllableReader::LineArrays arrays = reader_.line_arrays();
  OutputWriter::Cursor cursor = writer_.begin_syllables(kWordSyllables);  // writes_words
  const char* const limit = writer_.room_limit(kWordSyllables);
  const auto put = [&cursor](int, std::uint32_t initial, std::uint32_t vowel, std::uint32_t final) {
    put_syllable(cursor, initial, vowel, final);
  };
  while (p < end) {
    const std::uint8_t kind = kinds[static_cast<unsigned char>(*p)];
    if (kind == kWord) {
      const OutputWriter::Cursor before = cursor;
      const int size =
          SyllableReader::read_word(arrays, static_cast<int>(p - line), kWordSyllables, put);
      if (size == 0) {
        cursor = before;  // the word's syllables are not output
        break;
      }
      p += size;
      if (p < end && *p == delimiter) ++p;  // one delimiter is consumed
    } else if (kind == kPlainByte) {
      OutputWriter::put_plain_byte(cursor, *p++);
    } else {
      break;
    }
    writer_.keep_room(kWordSyllables, limit, cursor);
  }
  writer_.end_syllables(cursor);
  return p;
}

const char* LineScanner::scan_word(const char* p) {
  const Reading reading = reader_.read(static_cast<int>(p - line_));
  if (!reading.is_syllable()) return scan_letter_run(p);
  hand_on_syllable(reading);
  p += reading.consumed();
  if (p < end_ && *p == settings_.delimiter) ++p;  // one delimiter is consumed
  return p;
}

const char* LineScanner::scan_letter_run(const char* p) {
  // The whole run as one plain unit, or a single character where no run begins.
  const std::size_t size = std::max<std::size_t>(letter_run_at(p), 1);
  hand_on_plain(p, size);
  return p + size;
}

void LineScanner::hand_on_spelled_syllable(Reading reading, std::int16_t index) {
  char spelling[20];
  const std::size_t length = reading.write_spelling(spelling);
  if (direct_ && index < 0) {
    writer_.write_spelled_syllable(spelling, length);
  } else {
    writer_.output_unit(spelling, length, true, true, true, index);
  }
}

const char* LineScanner::scan_rules(const char* p) {
  const auto c = static_cast<unsigned char>(*p);
  if (is_lead_byte(c)) {  // a double-byte character; its second byte is never examined
    const std::size_t size = std::min<std::size_t>(2, end_ - p);
    hand_on_plain(p, size);
    return p + size;
  }
  if (c == '<' && is_ks_escape(p, end_)) {  // always nine bytes, whatever was read
    const std::size_t size = std::min<std::size_t>(9, end_ - p);
    hand_on_plain(p, size);
    return p + size;
  }
  const auto mark_at = [&](const Mark& mark, std::size_t size) {
    if (size == 0) return p != switched_by_empty_mark_;
    return *p == mark[0] && static_cast<std::size_t>(end_ - p) >= size &&
           std::memcmp(p, mark.data(), size) == 0;
  };
  if (!settings_.zw_active) {
    const std::size_t on_length = mark_length(settings_.zw_on_mark);
    if (mark_at(settings_.zw_on_mark, on_length)) {
      if (on_length == 0) switched_by_empty_mark_ = p;
      settings_.zw_active = 1;
      return p + on_length;
    }
    hand_on_plain(p, 1);
    return p + 1;
  }
  const std::size_t off_length = mark_length(settings_.zw_off_mark);
  if (mark_at(settings_.zw_off_mark, off_length)) {  // dropped from the output
    if (off_length == 0) switched_by_empty_mark_ = p;
    settings_.zw_active = 0;
    return p + off_length;
  }

  // A word that begins with two capitals is translated only if it reads wholly as
  // syllables ("AI"); otherwise ("KBS", "OKAY") it goes out as it stands.
  // Only whether the run of capitals reaches two matters: counting it whole at every
  // position would be quadratic on a line of capitals.
  if (settings_.case_split && capital_run(p, 2) >= 2 &&
      !capitals_check(static_cast<int>(p - line_), letter_run_at(p))) {
    return scan_letter_run(p);
  }
  if (c == static_cast<unsigned char>(settings_.nath_prefix)) {
    int consumed = 0;
    int vowel_found = 0;
    if (const char* spelling = read_nathsori(p, settings_, consumed, vowel_found)) {
      writer_.output_unit(spelling, std::strlen(spelling), true, false, true);
      p += consumed;
      if (p < end_ && *p == settings_.delimiter) ++p;
      return p;
    }
  }
  return scan_word(p);
}

bool LineScanner::capitals_check(int position, std::size_t run) {
  // Follows the syllables from `position` until one ends exactly at the end of the run
  // (success), past it or on a failed reading; every position on the way gets the result.
  const int run_end = position + static_cast<int>(run);
  int steps = 0;
  int q = position;
  bool ok = false;
  for (;;) {
    if (check_generation_[q] == generation_) {
      ok = check_result_[q] != 0;
      break;
    }
    check_path_[steps++] = static_cast<std::int16_t>(q);
    const Reading reading = reader_.read(q);
    if (!reading.is_syllable()) break;
    q += reading.consumed();
    if (q >= run_end) {
      ok = q == run_end;
      break;
    }
  }
  for (int i = 0; i < steps; ++i) {
    check_generation_[check_path_[i]] = generation_;
    check_result_[check_path_[i]] = ok;
  }
  return ok;
}

}  // namespace zwvx
