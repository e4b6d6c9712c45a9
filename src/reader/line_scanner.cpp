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
  length_ = static_cast<int>(length);
  reader_.begin_line(line, length);
  if (++generation_ == 0) {
    std::fill_n(check_generation_.get(), kPositions, 0u);
    generation_ = 1;
  }

  const char* const end = line + length;
  const auto plain = [&](const char* unit, std::size_t size) {
    writer_.output_unit(unit, size, false, false, true);
  };
  // Where an empty mark last switched the ZW state without advancing: no empty mark
  // matches there again, so that two empty marks cannot hold the scanner in place.
  const char* switched_by_empty_mark = nullptr;
  const std::size_t off_length = mark_length(settings_.zw_off_mark);
  const std::size_t on_length = mark_length(settings_.zw_on_mark);
  const auto mark_at = [&](const char* p, const Mark& mark, std::size_t size) {
    if (size == 0) return p != switched_by_empty_mark;
    return *p == mark[0] && static_cast<std::size_t>(end - p) >= size &&
           std::memcmp(p, mark.data(), size) == 0;
  };
  // The end of the letter run that holds the current position: every position of a run
  // shares it, so it is measured once per run, not once per position.
  const char* run_start = nullptr;
  const char* run_end = nullptr;
  const auto letter_run_at = [&](const char* p) -> std::size_t {
    if (p < run_start || p >= run_end) {
      run_start = p;
      run_end = p + letter_run(p, settings_);
    }
    return static_cast<std::size_t>(run_end - p);
  };

  const char* p = line;
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (is_lead_byte(c)) {  // a double-byte character; its second byte is never examined
      const std::size_t size = std::min<std::size_t>(2, end - p);
      plain(p, size);
      p += size;
      continue;
    }
    if (c == '<' && is_ks_escape(p, end)) {  // always nine bytes, whatever was read
      const std::size_t size = std::min<std::size_t>(9, end - p);
      plain(p, size);
      p += size;
      continue;
    }
    if (!settings_.zw_active) {
      if (mark_at(p, settings_.zw_on_mark, on_length)) {
        if (on_length == 0) switched_by_empty_mark = p;
        p += on_length;
        settings_.zw_active = 1;
      } else {
        plain(p++, 1);
      }
      continue;
    }
    if (mark_at(p, settings_.zw_off_mark, off_length)) {  // dropped from the output
      if (off_length == 0) switched_by_empty_mark = p;
      p += off_length;
      settings_.zw_active = 0;
      continue;
    }

    // A word that begins with two capitals is translated only if it reads wholly as
    // syllables ("AI"); otherwise ("KBS", "OKAY") it goes out as it stands.
    // Only whether the run of capitals reaches two matters: counting it whole at every
    // position would be quadratic on a line of capitals.
    const bool readable = !settings_.case_split || capital_run(p, 2) < 2 ||
                          capitals_check(static_cast<int>(p - line), letter_run_at(p));
    if (readable) {
      int consumed = 0;
      int vowel_found = 0;
      const char* spelling = nullptr;
      if (*p == settings_.nath_prefix)
        spelling = read_nathsori(p, settings_, consumed, vowel_found);
      std::size_t spelling_length = 0;
      std::int16_t index = OutputWriter::kLookUp;
      if (spelling != nullptr) {
        spelling_length = std::strlen(spelling);
      } else {
        spelling = reader_.read_syllable(p, static_cast<int>(end - p), consumed, vowel_found);
        spelling_length = reader_.spelling_length();
        index = reader_.syllable_index();
      }
      if (spelling != nullptr) {
        writer_.output_unit(spelling, spelling_length, true, vowel_found != 0, true, index);
        p += consumed;
        if (p < end && *p == settings_.delimiter) ++p;  // one delimiter is consumed
        continue;
      }
    }
    const std::size_t run = letter_run_at(p);
    if (run > 0) {  // the whole run as one plain unit
      plain(p, run);
      p += run;
      continue;
    }
    plain(p++, 1);
  }
  writer_.output_unit(kLineEnd, 1, false, false, true);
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
    int consumed = 0;
    int vowel_found = 0;
    if (reader_.read_syllable(line_ + q, length_ - q, consumed, vowel_found) == nullptr) break;
    q += consumed;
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
