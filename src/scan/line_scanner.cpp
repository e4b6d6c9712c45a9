#include "scan/line_scanner.hpp"

#include <algorithm>
#include <cstring>

#include "common/limits.hpp"
#include "common/text.hpp"
#include "common/utf8.hpp"
#include "reader/nathsori_reader.hpp"

namespace zwvx {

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
  // What the C library's formatted input does for "%02x", as it reads text (its end, or a
  // NUL in the text, ends the conversion as the end of the string would): it skips blanks,
  // then takes at most two characters: a sign, a "0x" prefix after a 0, hexadecimal
  // digits. It fails where it takes no digit (a sign alone is none; the 0 of "0x" is one).
  // Done by hand, since the library's conversion costs more than a whole line of syllables
  // at every "<ks:".
  const auto hex_field = [end](const char* q) -> const char* {
    while (q < end && is_c_space(static_cast<unsigned char>(*q))) ++q;
    int width = 2;
    int digits = 0;
    if (q < end && (*q == '+' || *q == '-')) {
      --width;
      ++q;
    }
    if (width > 0 && q < end && *q == '0') {
      --width;
      ++digits;
      ++q;
      if (width > 0 && q < end && (*q == 'x' || *q == 'X')) {
        --width;
        ++q;
      }
    }
    const auto is_hex = [](unsigned char c) {
      return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
    };
    while (width > 0 && q < end && is_hex(static_cast<unsigned char>(*q))) {
      --width;
      ++digits;
      ++q;
    }
    return digits > 0 ? q : nullptr;
  };
  const char* const first = hex_field(text + 4);
  return first != nullptr && hex_field(first) != nullptr;
}

template <typename N>
LineScanner<N>::LineScanner(const Settings& settings, RunState& state, const DebugFlags& debug,
                            SyllableReader& reader, OutputWriter<N>& writer)
    : settings_(settings),
      state_(state),
      debug_(debug),
      reader_(reader),
      writer_(writer),
      word_loop_(settings, state, reader, writer),
      check_generation_(make_zeroed_array<std::uint32_t>(kLinePositions)),
      check_result_(make_zeroed_array<std::uint8_t>(kLinePositions)),
      check_path_(make_zeroed_array<std::int16_t>(kLinePositions)) {}

template <typename N>
void LineScanner<N>::choose_paths() {
  seen_settings_ = settings_;
  seen_debug_ = debug_;
  const ScanSettings now = scan_settings_of(settings_, debug_, writer_.output_capacity());
  if (paths_chosen_ && now == scan_settings_) return;
  scan_settings_ = now;
  paths_ = choose_fast_paths(now);
  paths_chosen_ = true;
}

template <typename N>
void LineScanner<N>::scan_line(const char* line, std::size_t length, bool translate,
                               bool ends_line) {
  if (line == nullptr) {
    writer_.end_input();
    return;
  }
  if (!translate) {
    writer_.copy_line(line, length, ends_line);
    return;
  }

  run_start_ = run_end_ = nullptr;
  switched_by_empty_mark_ = nullptr;
  if (++generation_ == 0) {
    std::fill_n(check_generation_.get(), kLinePositions, 0u);
    generation_ = 1;
  }
  take_settings();
  writer_.begin_line(paths_.direct_writes);
  if (paths_.word_loop) {
    // The reader's keys wait for a word that is read: a line whose words all come from the
    // cache never needs them.
    line_ = word_loop_.begin_line(line, length, paths_, scan_settings_);
    end_ = line_ + length;
    reader_.begin_line(line_, length, word_loop_.uses_cache());
    scan_with_word_loop(line_);
  } else {
    line_ = line;
    end_ = line + length;
    reader_.begin_line(line, length);
    scan_by_rules(line);
  }
  if (ends_line) writer_.end_line();
}

template <typename N>
void LineScanner<N>::scan_by_rules(const char* p) {
  const char* const end = end_;
  const ByteKinds* kinds = &byte_kinds();
  while (p < end) {
    switch ((*kinds)[static_cast<unsigned char>(*p)]) {
      case kWord:
        p = scan_syllable_chain(p, *kinds);
        break;
      case kPlainByte:
        writer_.write_plain(p++, 1);
        break;
      default:
        p = apply_rules(p);
        kinds = &byte_kinds();
        break;
    }
  }
}

template <typename N>
void LineScanner<N>::scan_with_word_loop(const char* p) {
  const char* const end = end_;
  const ByteKinds* kinds = &byte_kinds();
  while (p < end) {
    // Units that the writer holds go on by the rules, up to the unit that ends them.
    if ((*kinds)[static_cast<unsigned char>(*p)] == kTakeRules || writer_.holds_units()) {
      p = apply_rules(p);
      kinds = &byte_kinds();
      continue;
    }
    p = word_loop_.write_forward(p);
    kinds = &byte_kinds();
    // A word that does not read forwards is read syllable by syllable, as far as read()
    // has read it already: there no word is read forwards.
    while (p < end && (*kinds)[static_cast<unsigned char>(*p)] == kWord) {
      p = scan_syllable_or_run(p);
      if (!reader_.has_read(static_cast<int>(p - line_))) break;
    }
  }
}

template <typename N>
const char* LineScanner<N>::scan_syllable_chain(const char* p, const ByteKinds& kinds) {
  // At a byte of a word's kind, the rules give a syllable, else the letter run; so the
  // syllables that follow one another from such bytes go to the writer together.
  const char* const start = p;
  writer_.write_syllables([this, &p, &kinds] {
    if (kinds[static_cast<unsigned char>(*p)] != kWord) return Reading();  // the NUL too
    const Reading reading = reader_.read(static_cast<int>(p - line_));
    if (reading.is_syllable()) p += reading.consumed();
    return reading;
  });
  if (p == start) return scan_letter_run(p);
  return after_unit(p, end_, settings_.delimiter);
}

template <typename N>
const char* LineScanner<N>::scan_syllable_or_run(const char* p) {
  const Reading reading = reader_.read(static_cast<int>(p - line_));
  if (!reading.is_syllable()) return scan_letter_run(p);
  writer_.write_syllable(reading);
  return after_unit(p + reading.consumed(), end_, settings_.delimiter);
}

template <typename N>
const char* LineScanner<N>::scan_letter_run(const char* p) {
  // The whole run as one plain unit, or a single character where no run begins.
  const std::size_t size = std::max<std::size_t>(letter_run_at(p), 1);
  writer_.write_plain(p, size);
  return p + size;
}

template <typename N>
bool LineScanner<N>::mark_at(const char* p, const Mark& mark, std::size_t size) const {
  if (size == 0) return p != switched_by_empty_mark_;
  return *p == mark[0] && static_cast<std::size_t>(end_ - p) >= size &&
         std::memcmp(p, mark.data(), size) == 0;
}

int ks_syllable_index(const char* text, const char* end) {
  if (end - text < 9 || std::memcmp(text, "<ks:", 4) != 0 || text[8] != '>') return -1;
  int code = 0;
  for (int i = 4; i < 8; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int lower = c | 0x20;
    const int digit = c >= '0' && c <= '9'           ? c - '0'
                      : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                     : -1;
    if (digit < 0) return -1;
    code = code << 4 | digit;
  }
  const int row = code >> 8;
  const int cell = code & 0xFF;
  if (row < 0xB0 || row > 0xC8 || cell < 0xA1 || cell > 0xFE) return -1;
  return (row - 0xB0) * 94 + (cell - 0xA1);
}

template <typename N>
const char* LineScanner<N>::apply_rules(const char* p) {
  const auto c = static_cast<unsigned char>(*p);
  if (c >= 0x80) {
    if (settings_.utf8 == 0) {
      if (is_lead_byte(c)) {  // a double-byte character; its second byte is never examined
        const std::size_t size = std::min<std::size_t>(2, end_ - p);
        writer_.write_plain(p, size);
        return p + size;
      }
    } else if (!(state_.zw_active
                     ? mark_at(p, settings_.zw_off_mark, scan_settings_.zw_off_length)
                     : mark_at(p, settings_.zw_on_mark, scan_settings_.zw_on_length))) {
      // In UTF-8 text a mark, which may be a character of its own, comes before the
      // character rule.
      return scan_character(p);
    }
  }
  if (c == '<' && is_ks_escape(p, end_)) return scan_ks_escape(p);
  if (!state_.zw_active) {
    const std::size_t on_length = scan_settings_.zw_on_length;
    if (mark_at(p, settings_.zw_on_mark, on_length)) {
      if (on_length == 0) switched_by_empty_mark_ = p;
      state_.zw_active = 1;
      return p + on_length;
    }
    writer_.write_plain(p, 1);
    return p + 1;
  }
  const std::size_t off_length = scan_settings_.zw_off_length;
  if (mark_at(p, settings_.zw_off_mark, off_length)) {  // dropped from the output
    if (off_length == 0) switched_by_empty_mark_ = p;
    state_.zw_active = 0;
    return p + off_length;
  }
  // Only whether the run of capitals reaches two matters: counting it whole at every
  // position would be quadratic on a line of capitals.
  if (settings_.case_split && capital_run(p, 2) >= 2) {
    if (const char* after = scan_capitals(p)) return after;
  }
  if (c == static_cast<unsigned char>(settings_.nath_prefix)) {
    int consumed = 0;
    if (const char* spelling = read_nathsori(p, settings_, consumed)) {
      writer_.write_nathsori(spelling, std::strlen(spelling));
      return after_unit(p + consumed, end_, settings_.delimiter);
    }
  }
  // A byte that is no letter begins no syllable but with archaic letters, and the reading
  // there is not traced either: it fails.
  if (!is_letter(c) && paths_.plain_non_letters) return scan_letter_run(p);
  return scan_syllable_or_run(p);
}

template <typename N>
const char* LineScanner<N>::scan_capitals(const char* p) {
  // "AI" reads wholly as syllables and is translated; "KBS" and "OKAY" go out as they
  // stand. Null where the run passes the check and the rules after it read it.
  const std::size_t run = letter_run_at(p);
  if (!capitals_check(static_cast<int>(p - line_), run)) return scan_letter_run(p);
  // Where no other rule can begin inside the run, its syllables, which the check has read,
  // are what the rules give at each of them in turn.
  if (paths_.checked_runs) return write_checked_run(p, run);
  return nullptr;
}

template <typename N>
const char* LineScanner<N>::scan_character(const char* p) {
  const auto available = static_cast<std::size_t>(end_ - p);
  if (settings_.hangul != 0 && state_.zw_active != 0) {
    if (const int combination = hangul_syllable_at(p, available); combination >= 0) {
      writer_.write_syllable(Reading::of_jamo(parts_of_combination(combination), 3));
      return after_unit(p + 3, end_, settings_.delimiter);
    }
  }
  const Utf8Character character = utf8_character(p, available);
  writer_.write_character(p, character.length, character.columns);
  return p + character.length;
}

template <typename N>
const char* LineScanner<N>::scan_ks_escape(const char* p) {
  const std::size_t size = std::min<std::size_t>(9, end_ - p);  // nine bytes, whatever was read
  if constexpr (N::kKsEscapesAreSyllables) {
    if (const int index = ks_syllable_index(p, end_); index >= 0) {
      writer_.write_syllable(Reading::of_syllable(static_cast<std::int16_t>(index)));
      return p + size;
    }
  }
  writer_.write_plain(p, size);
  return p + size;
}

template <typename N>
const char* LineScanner<N>::write_checked_run(const char* p, std::size_t run) {
  const int run_end = static_cast<int>(p - line_ + run);
  int at = static_cast<int>(p - line_);
  writer_.write_syllables([this, &at, run_end] {
    if (at >= run_end) return Reading();
    const Reading reading = reader_.read(at);
    at += reading.consumed();
    return reading;
  });
  return after_unit(line_ + run_end, end_, settings_.delimiter);
}

template <typename N>
bool LineScanner<N>::capitals_check(int position, std::size_t run) {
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
  // Where the whole run goes out at once whatever the result (write_checked_run, or the
  // letter run), no check begins inside it again.
  if (paths_.checked_runs) return ok;
  for (int i = 0; i < steps; ++i) {
    check_generation_[check_path_[i]] = generation_;
    check_result_[check_path_[i]] = ok;
  }
  return ok;
}

template class LineScanner<Vx>;
template class LineScanner<Hangul>;
template class LineScanner<Zw>;

}  // namespace zwvx
