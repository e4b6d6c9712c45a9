// scan_line: cuts a line into units and hands each to the output writer.
//
// At every position, in this order: a double-byte character; a ks escape ("<ks:b0a1>");
// inside ZW text the ZW-off mark, the capitals check, a nathsori, a syllable, a run of
// letters; outside ZW text the ZW-on mark; else a single character. One delimiter after a
// recognized unit is consumed. Every translated line ends with the line-end unit.
//
// In UTF-8 text (--utf8) a character of two to four bytes takes the double-byte
// character's place, after the mark of the ZW state, if one begins there; with --hangul a
// Hangul syllable in ZW text is a syllable unit, as its ZW spelling would be.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/zeroed_array.hpp"
#include "options/settings.hpp"
#include "reader/fast_paths.hpp"
#include "reader/syllable_reader.hpp"
#include "reader/word_cache.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// The number of bytes from `text` before the first that is no ASCII letter or is the
// delimiter (the NUL that ends a line is no letter).
std::size_t letter_run(const char* text, const Settings& settings);

// The number of upper-case ASCII letters from `text` on, counting no further than `limit`.
std::size_t capital_run(const char* text, std::size_t limit = SIZE_MAX);

// Whether a ks escape starts at `text`: whether the C library's formatted input with the
// format "<ks:%02x%02x>" would assign both numbers, reading no further than `end`.
bool is_ks_escape(const char* text, const char* end);

class LineScanner {
 public:
  LineScanner(Settings& settings, const DebugFlags& debug, SyllableReader& reader,
              OutputWriter& writer);

  // `line` holds `length` bytes (at most kMaxLineLength) followed by a NUL, or is null for
  // the end-of-input call. With `translate` 0 the line is copied unchanged.
  void scan_line(const char* line, std::size_t length, bool translate);

  // The words met before (word_cache.hpp), for what the benchmarks and tests ask of it.
  const WordCache& word_cache() const { return word_cache_; }
  // The tables are written as soon as they are allocated (WordCache::write_pages_at_once).
  void write_pages_at_once() { word_cache_.write_pages_at_once(); }

 private:
  // The fast paths of the line, for the settings it is scanned under (fast_paths.hpp):
  // chosen again only where they changed. Fast path: options whose bytes are as they were
  // when the paths were last chosen hold the same ScanSettings; any byte changed (padding
  // too) only costs the value's making.
  void take_settings() {
    if (!paths_chosen_ || !same_options(settings_, seen_settings_) ||
        std::memcmp(&debug_, &seen_debug_, sizeof debug_) != 0) [[unlikely]] {
      choose_paths();
    }
  }
  [[gnu::noinline]] void choose_paths();
  const ByteKinds& byte_kinds() const {
    return settings_.zw_active ? paths_.inside_kinds : paths_.outside_kinds;
  }

  // The two ways through a translated line, one chosen for the whole line: the words read
  // forwards and written at the writer's cursor, where that gives what the rules give; and
  // every unit through the rules and the writer's units.
  void scan_words(const char* p);
  void scan_units(const char* p);
  // Takes the rules in turn at `p`; returns the position after what they handed on.
  const char* scan_rules(const char* p);
  // The words at `p` read forwards and written as they are read, with the plain bytes
  // between them and the marks of one byte that switch the ZW state: up to the first byte
  // of another kind, or a word that does not read so, of which nothing is written.
  // `kLooksUp`: the words are looked up in the word cache (cache_in_line_); without,
  // nothing of the cache is there.
  template <bool kLooksUp>
  [[gnu::noinline]] const char* write_words(const char* p);
  // The word at `p` in write_words, from the word cache where it holds the word or takes it
  // now: the number of its letters, after which its syllables are written at the cursor;
  // 0 where the word is to be read the ordinary way, of which nothing is written then.
  // `p` is in the copy of the line (copy_), where 16 bytes can be read from it; `folds`:
  // case splitting off.
  int write_cached_word(const char* p, bool folds, WordCache::Use& cache, Cursor& cursor);
  // The same for a word that has just taken `entry`: read into it; whether it is kept
  // there, to be written from it.
  [[gnu::noinline]] bool read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                                       const WordCache::Filling& filling);
  // Whether the mark of `size` bytes begins at `p`; an empty one begins everywhere but where
  // an empty mark last switched.
  bool mark_at(const char* p, const Mark& mark, std::size_t size) const;
  // The UTF-8 character at `p`, a byte above ASCII: a Hangul syllable in ZW text with
  // --hangul, else one plain unit of its columns, or the byte alone where it begins none.
  const char* scan_character(const char* p);
  // A syllable or the letter run at `p`, where the rules before them do not apply.
  const char* scan_word(const char* p);
  // The same at `p`, and again at every byte of kWord after the syllables it reads.
  const char* scan_syllables(const char* p, const ByteKinds& kinds);
  // The letter run at `p` as one plain unit, or the single character where none begins.
  const char* scan_letter_run(const char* p);
  // The position after a recognized unit that ends at `p`: one delimiter there is consumed.
  static const char* after_unit(const char* p, const char* end, char delimiter) {
    if (p < end && *p == delimiter) ++p;
    return p;
  }
  // The length of the letter run from `p`: measured once per run, which every position of
  // the run shares, not once per position.
  std::size_t letter_run_at(const char* p) {
    if (p < run_start_ || p >= run_end_) {
      run_start_ = p;
      run_end_ = p + letter_run(p, settings_);
    }
    return static_cast<std::size_t>(run_end_ - p);
  }
  // Whether the letter run from `position` splits wholly into syllables.
  bool capitals_check(int position, std::size_t run);
  // The syllables of the run at `p` that capitals_check has found it to split into.
  const char* scan_checked_run(const char* p, std::size_t run);
  // The run at `p` of two capitals and more, as the rules give it where no other rule can
  // begin inside it (checked_runs): from the word cache where it holds the run, keyed
  // by the run's bytes (the check's reading depends on them alone, as a word's does on its
  // letters), whose entry tells its syllables or that it goes out as it stands; else read
  // so, and kept.
  [[gnu::noinline]] const char* scan_cached_capitals(const char* p, std::size_t run);
  // The same for a word of one capital and more letters, which the rules read as a syllable
  // (scan_word): only its letter run that reads as none is kept, which then goes out as it
  // stands.
  [[gnu::noinline]] const char* scan_cached_capital_word(const char* p);
  // The key of the run of `run` letters at `p` that begins with a capital: its bytes as they
  // stand, which no word's key holds; length 0 where it is too long, or "@" ends it.
  static WordKey capitals_key(const char* p, std::size_t run);

  Settings& settings_;
  const DebugFlags& debug_;
  SyllableReader& reader_;
  OutputWriter& writer_;
  // The settings the fast paths were chosen under, and what they allow.
  ScanSettings scan_settings_{};
  FastPaths paths_{};
  bool paths_chosen_ = false;
  // The settings and debug flags as they were when scan_settings_ was made.
  Settings seen_settings_{};
  DebugFlags seen_debug_{};
  static_assert(OutputBuffer::kDefaultCapacity >= kWordSyllables * OutputWriter::kMostSyllableBytes,
                "the program's output buffer holds the syllables written at a cursor at once");
  static_assert(
      1 + WordText::kCapacity <= kWordSyllables * OutputWriter::kMostSyllableBytes,
      "a word from the cache, its mark and whole text, fits in the room of the syllables");

  // The words met before, and whether the current line looks words up in them: where its
  // fast paths allow the cache and it is not resting. Invariant: set anew at every line,
  // and only where paths_.word_cache, so only in lines that the word loop takes.
  WordCache word_cache_;
  bool cache_in_line_ = false;

  // The current line.
  const char* line_ = nullptr;
  const char* end_ = nullptr;
  const char* run_start_ = nullptr;
  const char* run_end_ = nullptr;
  // Where an empty mark last switched the ZW state without advancing: no empty mark
  // matches there again, so that two empty marks cannot hold the scanner in place.
  const char* switched_by_empty_mark_ = nullptr;

  // The capitals check's result per position of the current line, kept so that a long run
  // of capitals is read once, not once per position.
  std::uint32_t generation_ = 0;
  ZeroedArray<std::uint32_t> check_generation_;
  ZeroedArray<std::uint8_t> check_result_;
  ZeroedArray<std::int16_t> check_path_;

  // The line that write_words reads, copied with its NUL and room for reading 16 bytes at
  // once from any of its positions, and from the NUL.
  static constexpr std::size_t kCopyRoom = 16;
  ZeroedArray<char> copy_;
};

}  // namespace zwvx
