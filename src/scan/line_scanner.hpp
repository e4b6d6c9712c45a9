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
//
// The rules are the slow path; the word loop (word_loop.hpp) is the fast path of the words,
// where choose_fast_paths allows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/zeroed_array.hpp"
#include "options/settings.hpp"
#include "reader/syllable_reader.hpp"
#include "scan/fast_paths.hpp"
#include "scan/word_cache.hpp"
#include "scan/word_loop.hpp"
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
// The syllable index (0 to 2349) of the syllable of KS X 1001 that a ks escape of four hex
// digits names at `text` ("<ks:b0a1>" is 가, 0), or -1: another code, or another form.
int ks_syllable_index(const char* text, const char* end);

// Compiled for the notation `N` its writer writes (writer/vx.hpp, hangul.hpp, zw.hpp).
template <typename N>
class LineScanner {
 public:
  // Reads the options of `settings`, and switches the ZW state of `state` at the marks.
  LineScanner(const Settings& settings, RunState& state, const DebugFlags& debug,
              SyllableReader& reader, OutputWriter<N>& writer);

  // `line` holds `length` bytes (at most kMaxLineLength) followed by a NUL, or is null for
  // the end-of-input call. With `translate` 0 the line is copied unchanged. Without
  // `ends_line` it is a piece of a longer line, cut after a blank (line_reader.hpp), and
  // the line goes on with the next: what the writer holds between units (the column, an
  // open bracket) carries over, and no line end is written.
  void scan_line(const char* line, std::size_t length, bool translate, bool ends_line = true);

  // The tables are written as soon as they are allocated (WordCache::write_pages_at_once).
  void write_pages_at_once() { word_loop_.write_pages_at_once(); }

 private:
  friend class testing::Probe;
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
    return state_.zw_active ? paths_.inside_kinds : paths_.outside_kinds;
  }

  // The two ways through a translated line, one chosen for the whole line: the slow path,
  // every unit by the rules; and the fast path, where the word loop takes what it can and
  // hands the rest to the rules.
  void scan_by_rules(const char* p);
  void scan_with_word_loop(const char* p);
  // The rules in turn at `p`, for one unit; returns the position after it.
  const char* apply_rules(const char* p);
  // Where no rule before them applies: a syllable, else the letter run, at `p`.
  const char* scan_syllable_or_run(const char* p);
  // The same at `p`, and again at every byte of kWord after the syllables it reads.
  const char* scan_syllable_chain(const char* p, const ByteKinds& kinds);
  // The letter run at `p` as one plain unit, or the single character where none begins.
  const char* scan_letter_run(const char* p);
  // The UTF-8 character at `p`, a byte above ASCII: a Hangul syllable in ZW text with
  // --hangul, else one plain unit of its columns, or the byte alone where it begins none.
  const char* scan_character(const char* p);
  // The ks escape at `p`: as it stands, or the syllable of KS X 1001 it names where the
  // notation writes such escapes as their syllables.
  const char* scan_ks_escape(const char* p);
  // Whether the mark of `size` bytes begins at `p`; an empty one begins everywhere but where
  // an empty mark last switched.
  bool mark_at(const char* p, const Mark& mark, std::size_t size) const;
  // The length of the letter run from `p`: measured once per run, which every position of
  // the run shares, not once per position.
  std::size_t letter_run_at(const char* p) {
    if (p < run_start_ || p >= run_end_) {
      run_start_ = p;
      run_end_ = p + letter_run(p, settings_);
    }
    return static_cast<std::size_t>(run_end_ - p);
  }

  // A word that begins with two capitals is translated only if its letter run reads wholly
  // as syllables (the capitals check).
  const char* scan_capitals(const char* p);
  // Whether the letter run from `position` splits wholly into syllables.
  bool capitals_check(int position, std::size_t run);
  // The syllables of the run at `p` that capitals_check has found it to split into.
  const char* write_checked_run(const char* p, std::size_t run);
  const Settings& settings_;
  RunState& state_;
  const DebugFlags& debug_;
  SyllableReader& reader_;
  OutputWriter<N>& writer_;
  // The settings the fast paths were chosen under, and what they allow.
  ScanSettings scan_settings_{};
  FastPaths paths_{};
  bool paths_chosen_ = false;
  // The settings and debug flags as they were when scan_settings_ was made.
  Settings seen_settings_{};
  DebugFlags seen_debug_{};

  WordLoop<N> word_loop_;

  // The current line, and the letter run measured last (letter_run_at).
  const char* line_ = nullptr;
  const char* end_ = nullptr;
  const char* run_start_ = nullptr;
  const char* run_end_ = nullptr;
  // Where an empty mark last switched the ZW state without advancing: no empty mark
  // matches there again, so that two empty marks cannot hold the scanner in place.
  const char* switched_by_empty_mark_ = nullptr;

  // The capitals check's result per position of the current line, memoised so that a long
  // run of capitals is read once, not once per position. An entry is the current line's
  // where its generation is.
  std::uint32_t generation_ = 0;
  ZeroedArray<std::uint32_t> check_generation_;
  ZeroedArray<std::uint8_t> check_result_;
  ZeroedArray<std::int16_t> check_path_;
};

}  // namespace zwvx
