#include "reader/line_scanner.hpp"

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

LineScanner::LineScanner(Settings& settings, const DebugFlags& debug, SyllableReader& reader,
                         OutputWriter& writer)
    : settings_(settings),
      debug_(debug),
      reader_(reader),
      writer_(writer),
      check_generation_(make_zeroed_array<std::uint32_t>(kLinePositions)),
      check_result_(make_zeroed_array<std::uint8_t>(kLinePositions)),
      check_path_(make_zeroed_array<std::int16_t>(kLinePositions)),
      copy_(make_zeroed_array<char>(kLinePositions + kCopyRoom)) {}

void LineScanner::choose_paths() {
  seen_settings_ = settings_;
  seen_debug_ = debug_;
  const ScanSettings now = scan_settings_of(settings_, debug_, writer_.output_capacity());
  if (paths_chosen_ && now == scan_settings_) return;
  scan_settings_ = now;
  paths_ = choose_fast_paths(now);
  paths_chosen_ = true;
}

void LineScanner::scan_line(const char* line, std::size_t length, bool translate) {
  if (line == nullptr) {
    writer_.end_input();
    return;
  }
  if (!translate) {
    writer_.copy_line(line, length);
    return;
  }

  line_ = line;
  end_ = line + length;
  run_start_ = run_end_ = nullptr;
  switched_by_empty_mark_ = nullptr;
  if (++generation_ == 0) {
    std::fill_n(check_generation_.get(), kLinePositions, 0u);
    generation_ = 1;
  }
  take_settings();
  writer_.begin_line(paths_.direct_writes);
  if (paths_.word_cache) word_cache_.count_line(length);
  cache_in_line_ = paths_.word_cache && word_cache_.looks_up();
  if (paths_.word_loop) {
    // The words read forwards, and from the cache: the reader's keys wait for a word that
    // is read. The line is read from a copy with room after it, where 16 bytes can be read
    // from any of its positions at once.
    std::memcpy(copy_.get(), line, length + 1);  // with its NUL
    line_ = copy_.get();
    end_ = line_ + length;
    reader_.begin_line(line_, length, cache_in_line_);
    scan_words(line_);
  } else {
    reader_.begin_line(line, length);
    scan_units(line);
  }
  writer_.end_line();
}

void LineScanner::scan_words(const char* p) {
  const char* const end = end_;
  const ByteKinds* kinds = &byte_kinds();
  while (p < end) {
    if ((*kinds)[static_cast<unsigned char>(*p)] == kTakeRules) {
      p = scan_rules(p);
      kinds = &byte_kinds();
      continue;
    }
    p = cache_in_line_ ? write_words<true>(p) : write_words<false>(p);
    kinds = &byte_kinds();
    // A word that does not read forwards is read syllable by syllable, as far as read()
    // has read it already: there no word is read forwards.
    while (p < end && (*kinds)[static_cast<unsigned char>(*p)] == kWord) {
      p = scan_word(p);
      if (!reader_.has_read(static_cast<int>(p - line_))) break;
    }
  }
}

void LineScanner::scan_units(const char* p) {
  const char* const end = end_;
  const ByteKinds* kinds = &byte_kinds();
  while (p < end) {
    switch ((*kinds)[static_cast<unsigned char>(*p)]) {
      case kWord:
        p = scan_syllables(p, *kinds);
        break;
      case kPlainByte:
        writer_.write_plain(p++, 1);
        break;
      default:
        p = scan_rules(p);
        kinds = &byte_kinds();
        break;
    }
  }
}

template <bool kLooksUp>
const char* LineScanner::write_words(const char* p) {
  // Members are copied to locals: the bytes stored through the cursor's char pointer may
  // alias them, so the compiler would load them again after every store.
  const char* const line = line_;
  const char* const end = end_;
  const char delimiter = settings_.delimiter;
  const bool folds = settings_.case_split == 0;
  const ByteKinds* kinds = &byte_kinds();
  const bool blank_is_plain = paths_.inside_kinds[static_cast<unsigned char>(' ')] == kPlainByte;
  WordCache::Use cache = kLooksUp ? word_cache_.begin_use(scan_settings_) : WordCache::Use();
  Cursor cursor = writer_.begin_units(kWordSyllables);
  const char* const limit = writer_.room_limit(kWordSyllables);
  while (p < end) {
    const std::uint8_t kind = (*kinds)[static_cast<unsigned char>(*p)];
    if (kind == kWord) {
      int size = 0;
      if constexpr (kLooksUp) {
        size = write_cached_word(p, folds, cache, cursor);
        if (size != 0) {
          p = after_unit(p + size, end, delimiter);
          // The blank after it at once, where it is a plain byte: the commonest unit after
          // a word. A cached word leaves room for it before the room is kept again.
          if (*p == ' ' && p < end && blank_is_plain) {
            cursor.put_plain_byte(' ');
            ++p;
          }
          writer_.keep_room(kWordSyllables, limit, cursor);
          continue;
        }
      }
      // Read at a cursor of its own, whose place in memory the writer's calls may take: the
      // loop's stays in registers.
      Cursor reading = cursor;
      const auto put = [&reading](int, std::uint32_t initial, std::uint32_t vowel,
                                  std::uint32_t final) {
        reading.put_syllable(initial, vowel, final);
      };
      reader_.prepare_keys();
      size = SyllableReader::read_word(reader_.line_arrays(), static_cast<int>(p - line),
                                       kWordSyllables, put);
      if (size == 0) break;  // the word's syllables are not output
      cursor = reading;
      p = after_unit(p + size, end, delimiter);
    } else if (kind == kPlainByte) {
      if ((*kinds)[static_cast<unsigned char>(p[1])] != kPlainByte || p + 1 == end) {
        cursor.put_plain_byte(*p++);  // the commonest: a blank between words
      } else {
        // The plain bytes up to the next of another kind, at most a run's worth at once.
        const char* const run_end = p + std::min<std::size_t>(Cursor::kMostPlainRun, end - p);
        const char* q = p + 2;
        while (q < run_end && (*kinds)[static_cast<unsigned char>(*q)] == kPlainByte) ++q;
        cursor.put_plain_run(p, static_cast<std::size_t>(q - p));
        p = q;
      }
    } else if (kind == kMark) {  // dropped from the output
      settings_.zw_active ^= 1;
      kinds = &byte_kinds();
      ++p;
    } else {
      break;
    }
    writer_.keep_room(kWordSyllables, limit, cursor);
  }
  writer_.end_units(cursor);
  if constexpr (kLooksUp) word_cache_.end_use(cache);
  return p;
}

int LineScanner::write_cached_word(const char* p, bool folds, WordCache::Use& cache,
                                   Cursor& cursor) {
  const WordKey key = word_key(p, folds);
  if (key.length == 0) return 0;  // too long to key, or "@" ends it
  if (const WordEntry* const entry = cache.find(key)) {
    cursor.put_word(entry->word);
    return key.length;
  }
  WordEntry* const entry = cache.admit(key);
  if (entry == nullptr) return 0;  // the words of its set keep their places
  if (!read_new_word(p, key, *entry, cache.filling())) return 0;
  cursor.put_word(entry->word);
  return key.length;
}

bool LineScanner::read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                                const WordCache::Filling& filling) {
  std::array<Reading, kLongestCachedWord> readings;
  int count = 0;
  const auto keep = [&readings, &count](int consumed, std::uint32_t initial, std::uint32_t vowel,
                                        std::uint32_t final) {
    readings[static_cast<std::size_t>(count++)] = Reading::of(consumed, initial, vowel, final);
  };
  reader_.prepare_keys();
  const int size = SyllableReader::read_word(reader_.line_arrays(), static_cast<int>(p - line_),
                                             kLongestCachedWord, keep);
  if (size != key.length) return false;  // not read forwards: read() is to read it
  return filling.fill_spelled(entry, key, readings.data(), count);
}

const char* LineScanner::scan_syllables(const char* p, const ByteKinds& kinds) {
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

const char* LineScanner::scan_word(const char* p) {
  const Reading reading = reader_.read(static_cast<int>(p - line_));
  if (!reading.is_syllable()) return scan_letter_run(p);
  writer_.write_syllable(reading);
  return after_unit(p + reading.consumed(), end_, settings_.delimiter);
}

const char* LineScanner::scan_letter_run(const char* p) {
  // The whole run as one plain unit, or a single character where no run begins.
  const std::size_t size = std::max<std::size_t>(letter_run_at(p), 1);
  writer_.write_plain(p, size);
  return p + size;
}

bool LineScanner::mark_at(const char* p, const Mark& mark, std::size_t size) const {
  if (size == 0) return p != switched_by_empty_mark_;
  return *p == mark[0] && static_cast<std::size_t>(end_ - p) >= size &&
         std::memcmp(p, mark.data(), size) == 0;
}

const char* LineScanner::scan_rules(const char* p) {
  const auto c = static_cast<unsigned char>(*p);
  if (c >= 0x80) {
    if (settings_.utf8 == 0) {
      if (is_lead_byte(c)) {  // a double-byte character; its second byte is never examined
        const std::size_t size = std::min<std::size_t>(2, end_ - p);
        writer_.write_plain(p, size);
        return p + size;
      }
    } else if (!(settings_.zw_active
                     ? mark_at(p, settings_.zw_off_mark, scan_settings_.zw_off_length)
                     : mark_at(p, settings_.zw_on_mark, scan_settings_.zw_on_length))) {
      // In UTF-8 text a mark, which may be a character of its own, comes before the
      // character rule.
      return scan_character(p);
    }
  }
  if (c == '<' && is_ks_escape(p, end_)) {  // always nine bytes, whatever was read
    const std::size_t size = std::min<std::size_t>(9, end_ - p);
    writer_.write_plain(p, size);
    return p + size;
  }
  if (!settings_.zw_active) {
    const std::size_t on_length = scan_settings_.zw_on_length;
    if (mark_at(p, settings_.zw_on_mark, on_length)) {
      if (on_length == 0) switched_by_empty_mark_ = p;
      settings_.zw_active = 1;
      return p + on_length;
    }
    writer_.write_plain(p, 1);
    return p + 1;
  }
  const std::size_t off_length = scan_settings_.zw_off_length;
  if (mark_at(p, settings_.zw_off_mark, off_length)) {  // dropped from the output
    if (off_length == 0) switched_by_empty_mark_ = p;
    settings_.zw_active = 0;
    return p + off_length;
  }

  // A word that begins with two capitals is translated only if it reads wholly as
  // syllables ("AI"); otherwise ("KBS", "OKAY") it goes out as it stands.
  // Only whether the run of capitals reaches two matters: counting it whole at every
  // position would be quadratic on a line of capitals.
  if (settings_.case_split && capital_run(p, 2) >= 2) {
    const std::size_t run = letter_run_at(p);
    if (paths_.checked_runs && cache_in_line_ &&
        run <= static_cast<std::size_t>(kLongestCachedWord)) {
      return scan_cached_capitals(p, run);
    }
    if (!capitals_check(static_cast<int>(p - line_), run)) return scan_letter_run(p);
    // Where no other rule can begin inside the run, its syllables, which the check has
    // read, are what the rules give at each of them in turn.
    if (paths_.checked_runs) return scan_checked_run(p, run);
  }
  if (c == static_cast<unsigned char>(settings_.nath_prefix)) {
    int consumed = 0;
    int vowel_found = 0;
    if (const char* spelling = read_nathsori(p, settings_, consumed, vowel_found)) {
      writer_.write_nathsori(spelling, std::strlen(spelling));
      return after_unit(p + consumed, end_, settings_.delimiter);
    }
  }
  if (settings_.case_split && is_upper(c) && paths_.checked_runs && cache_in_line_) {
    return scan_cached_capital_word(p);
  }
  // A byte that is no letter begins no syllable but with archaic letters, and the reading
  // there is not traced either: it fails.
  if (!is_letter(c) && paths_.plain_non_letters) return scan_letter_run(p);
  return scan_word(p);
}

const char* LineScanner::scan_character(const char* p) {
  const auto available = static_cast<std::size_t>(end_ - p);
  if (settings_.hangul != 0 && settings_.zw_active != 0) {
    if (const int combination = hangul_syllable_at(p, available); combination >= 0) {
      writer_.write_syllable(Reading::of_jamo(parts_of_combination(combination), 3));
      return after_unit(p + 3, end_, settings_.delimiter);
    }
  }
  const Utf8Character character = utf8_character(p, available);
  writer_.write_character(p, character.length, character.columns);
  return p + character.length;
}

WordKey LineScanner::capitals_key(const char* p, std::size_t run) {
  if (run > static_cast<std::size_t>(kLongestCachedWord) || p[run] == '@') return {0, 0, 0};
  return bytes_key(p, run);
}

const char* LineScanner::scan_cached_capital_word(const char* p) {
  const WordKey key = capitals_key(p, letter_run_at(p));
  WordCache::Lookup lookup{nullptr, nullptr, {}};
  if (key.length != 0) {
    lookup = word_cache_.look_up(key, scan_settings_);
    if (lookup.held != nullptr) return scan_letter_run(p);  // it reads as no syllable
  }
  const Reading reading = reader_.read(static_cast<int>(p - line_));
  if (reading.is_syllable()) {  // not kept: the scanner goes on inside the run
    writer_.write_syllable(reading);
    return after_unit(p + reading.consumed(), end_, settings_.delimiter);
  }
  if (lookup.free != nullptr) lookup.filling.fill_as_it_stands(*lookup.free, key);
  return scan_letter_run(p);
}

const char* LineScanner::scan_cached_capitals(const char* p, std::size_t run) {
  const WordKey key = capitals_key(p, run);
  WordCache::Lookup lookup{nullptr, nullptr, {}};
  if (key.length != 0) {
    lookup = word_cache_.look_up(key, scan_settings_);
    if (const WordEntry* const held = lookup.held) {
      if (held->word.count == 0) return scan_letter_run(p);  // it goes out as it stands
      Cursor cursor = writer_.begin_units(kWordSyllables);
      cursor.put_word(held->word);
      writer_.end_units(cursor);
      return after_unit(p + run, end_, settings_.delimiter);
    }
  }
  // Read as the rules read it, and kept where an entry was given.
  WordEntry* const entry = lookup.free;
  if (!capitals_check(static_cast<int>(p - line_), run)) {
    if (entry != nullptr) lookup.filling.fill_as_it_stands(*entry, key);
    return scan_letter_run(p);
  }
  if (entry != nullptr) {
    std::array<Reading, kLongestCachedWord> readings;
    int count = 0;
    for (int at = static_cast<int>(p - line_); at < static_cast<int>(p - line_ + run);) {
      readings[static_cast<std::size_t>(count)] = reader_.read(at);
      at += readings[static_cast<std::size_t>(count++)].consumed();
    }
    lookup.filling.fill_spelled(*entry, key, readings.data(), count);
  }
  return scan_checked_run(p, run);
}

const char* LineScanner::scan_checked_run(const char* p, std::size_t run) {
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
  // Where the whole run goes out at once whatever the result (scan_checked_run, or the
  // letter run), no check begins inside it again.
  if (paths_.checked_runs) return ok;
  for (int i = 0; i < steps; ++i) {
    check_generation_[check_path_[i]] = generation_;
    check_result_[check_path_[i]] = ok;
  }
  return ok;
}

}  // namespace zwvx
