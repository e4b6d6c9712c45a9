// The choice of fast paths: every exclusion, the byte kinds it rests on, and the word
// cache's tie to the settings it was filled under.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/text.hpp"
#include "scan/fast_paths.hpp"
#include "scan/word_cache.hpp"

namespace zwvx {
namespace {

// Fixes the output capacity at the default, so two values made here can differ only through the
// settings and the debug flags.
ScanSettings scan_of(const Settings& settings, const DebugFlags& debug = {}) {
  return scan_settings_of(settings, debug, OutputBuffer::kDefaultCapacity);
}

// Each call gives a fresh copy, so a change made for one case does not reach the next.
Settings run_settings() {
  Settings settings;
  settings.case_split = 1;  // as the driver starts a run
  return settings;
}

// All five choices are compared for each row, so a row also proves what its change must leave on.
TEST(FastPaths, EachExclusionTurnsOffWhatItNames) {
  struct Case {
    const char* name;
    std::function<void(Settings&, DebugFlags&, std::size_t&)> change;
    bool direct_writes, plain_non_letters, checked_runs, word_loop, word_cache;
  };
  // The five numbers stand in the order of the bool members: archaic letters give 1, 0, 1, 0, 0,
  // so direct writes and checked runs stay on and the other three go off. In these rows word_loop
  // is on only where the first three are, and word_cache only where word_loop is. A ZW-off mark
  // that begins with a letter turns off three paths, while a letter as ZW-on mark turns off none.
  const std::vector<Case> cases = {
      {"the defaults", [](Settings&, DebugFlags&, std::size_t&) {}, 1, 1, 1, 1, 1},
      {"case ignored", [](Settings& s, DebugFlags&, std::size_t&) { s.case_split = 0; }, 1, 1, 1, 1,
       1},
      {"archaic letters", [](Settings& s, DebugFlags&, std::size_t&) { s.archaic_letters = 1; }, 1,
       0, 1, 0, 0},
      {"a letter delimiter", [](Settings& s, DebugFlags&, std::size_t&) { s.delimiter = 'a'; }, 1,
       1, 1, 1, 0},
      {"a capital delimiter", [](Settings& s, DebugFlags&, std::size_t&) { s.delimiter = 'W'; }, 1,
       1, 1, 1, 0},
      {"a blank delimiter", [](Settings& s, DebugFlags&, std::size_t&) { s.delimiter = ' '; }, 1, 1,
       1, 1, 1},
      {"archaic letters and a letter delimiter",
       [](Settings& s, DebugFlags&, std::size_t&) {
         s.archaic_letters = 1;
         s.delimiter = 'a';
       },
       1, 0, 1, 0, 0},
      {"no word cache", [](Settings& s, DebugFlags&, std::size_t&) { s.word_cache = 0; }, 1, 1, 1,
       1, 0},
      {"a letter as nath prefix",
       [](Settings& s, DebugFlags&, std::size_t&) { s.nath_prefix = 'k'; }, 1, 1, 0, 0, 0},
      {"a ZW-off mark that begins with a letter",
       [](Settings& s, DebugFlags&, std::size_t&) { s.zw_off_mark = make_mark("x["); }, 1, 1, 0, 0,
       0},
      {"an empty ZW-off mark",
       [](Settings& s, DebugFlags&, std::size_t&) { s.zw_off_mark = make_mark(""); }, 1, 1, 0, 0,
       0},
      {"a ZW-on mark that is a letter",
       [](Settings& s, DebugFlags&, std::size_t&) { s.zw_on_mark = make_mark("k"); }, 1, 1, 1, 1,
       1},
      {"silent", [](Settings& s, DebugFlags&, std::size_t&) { s.output_enabled = 0; }, 0, 1, 1, 0,
       0},
      {"the unit trace", [](Settings&, DebugFlags& d, std::size_t&) { d.debug2 = 1; }, 0, 1, 1, 0,
       0},
      {"the syllable trace", [](Settings&, DebugFlags& d, std::size_t&) { d.debug5 = 1; }, 1, 0, 1,
       0, 0},
      {"the other traces", [](Settings&, DebugFlags& d, std::size_t&) { d.debug1 = d.debug3 = 1; },
       1, 1, 1, 1, 1},
      {"UTF-8 text and Hangul",
       [](Settings& s, DebugFlags&, std::size_t&) { s.utf8 = s.hangul = 1; }, 1, 1, 1, 1, 1},
      {"no line breaks", [](Settings& s, DebugFlags&, std::size_t&) { s.line_width = 0; }, 1, 1, 1,
       1, 1},
      {"a small output buffer", [](Settings&, DebugFlags&, std::size_t& c) { c = 512; }, 1, 1, 1, 0,
       0},
  };
  for (const Case& c : cases) {
    Settings settings = run_settings();
    DebugFlags debug;
    std::size_t capacity = OutputBuffer::kDefaultCapacity;
    c.change(settings, debug, capacity);
    // The capacity is passed here directly because scan_of would put the default in place of a
    // row's 512.
    const FastPaths paths = choose_fast_paths(scan_settings_of(settings, debug, capacity));
    EXPECT_EQ(paths.direct_writes, c.direct_writes) << c.name;
    EXPECT_EQ(paths.plain_non_letters, c.plain_non_letters) << c.name;
    EXPECT_EQ(paths.checked_runs, c.checked_runs) << c.name;
    EXPECT_EQ(paths.word_loop, c.word_loop) << c.name;
    EXPECT_EQ(paths.word_cache, c.word_cache) << c.name;
  }
}

// The word loop reads a word's letters without asking the rules: wherever it may run, every
// letter that does not end a word must be a word's letter in the byte kinds.
TEST(FastPaths, WordLoopRunsOnlyWhereEveryLetterOfAWordIsAWordsByte) {
  // These signs, the letters of both cases, NUL and 0xe0 make 65 delimiters. With 13 prefixes, 7
  // marks and 4 flag values the loops try 23660 settings.
  const std::string signs = "-*[]@0_ .,<";
  std::string bytes = signs;
  for (char c = 'a'; c <= 'z'; ++c) bytes += c;
  for (char c = 'A'; c <= 'Z'; ++c) bytes += c;
  bytes += '\0';
  bytes += '\xe0';
  int loops = 0;
  for (const char delimiter : bytes) {
    for (const char nath : signs + "kA") {
      for (const char* off : {"[", "", "x", "<<", "\xe0", "-", "@@"}) {
        for (const int flags : {0, 1, 2, 3}) {
          Settings settings = run_settings();
          settings.delimiter = delimiter;
          settings.nath_prefix = nath;
          settings.zw_off_mark = make_mark(off);
          settings.case_split = flags & 1;
          settings.utf8 = flags >> 1 & 1;
          const FastPaths paths = choose_fast_paths(scan_of(settings));
          // The rule binds only settings that choose the word loop; under the others a letter may
          // have another kind.
          if (!paths.word_loop) continue;
          ++loops;
          for (int i = 0; i < 256; ++i) {
            const auto c = static_cast<unsigned char>(i);
            // Without the cast, a delimiter of 0xe0 would be negative where char is signed and
            // would never equal c. With delimiter 'a' and case_split on, 'a' and the 26 capitals
            // end a word, which leaves 'b' to 'z' to check.
            const bool ends_word = c == static_cast<unsigned char>(delimiter) ||
                                   (settings.case_split != 0 && is_upper(c));
            if (is_letter(c) && !ends_word) {
              // The delimiter is printed as a number because it may be NUL or a byte above 0x7f.
              ASSERT_EQ(paths.inside_kinds[i], kWord)
                  << "delimiter " << int{delimiter} << ", nath " << nath << ", off \"" << off
                  << "\", letter " << c;
            }
          }
        }
      }
    }
  }
  // If no settings chose the word loop, no letter would have been checked and the test would pass
  // without proving anything.
  EXPECT_GT(loops, 0);
}

// Every field of the settings that the value holds changes it: a change that reading or
// writing depends on cannot go unseen by the fast paths or the cache.
TEST(FastPaths, EveryFieldOfTheValueTellsSettingsApart) {
  const ScanSettings base = scan_of(run_settings());
  const std::vector<std::function<void(Settings&, DebugFlags&)>> changes = {
      [](Settings& s, DebugFlags&) { s.case_split = 0; },
      [](Settings& s, DebugFlags&) { s.archaic_letters = 1; },
      [](Settings& s, DebugFlags&) { s.delimiter = '.'; },
      [](Settings& s, DebugFlags&) { s.nath_prefix = '#'; },
      [](Settings& s, DebugFlags&) { s.zw_on_mark = make_mark("]]"); },
      [](Settings& s, DebugFlags&) { s.zw_off_mark = make_mark("[["); },
      [](Settings& s, DebugFlags&) { s.utf8 = 1; },
      [](Settings& s, DebugFlags&) { s.hangul = 1; },
      [](Settings& s, DebugFlags&) { s.line_width = 40; },
      [](Settings& s, DebugFlags&) { s.output_enabled = 0; },
      [](Settings& s, DebugFlags&) { s.word_cache = 0; },
      [](Settings& s, DebugFlags&) { s.word_cache_ways = 64; },
      [](Settings&, DebugFlags& d) { d.debug2 = 1; },
      [](Settings&, DebugFlags& d) { d.debug5 = 1; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    Settings settings = run_settings();
    DebugFlags debug;
    changes[i](settings, debug);
    EXPECT_FALSE(scan_of(settings, debug) == base) << "change " << i;
  }
  // The buffer a translator writes into, which bounds what the word loop writes at once.
  EXPECT_FALSE(scan_settings_of(run_settings(), {}, OutputBuffer::kDefaultCapacity / 2) == base);
  // What reading does not depend on leaves it as it is: the routing, the family's options,
  // and the notation, which the scanner is compiled for.
  Settings routed = run_settings();
  routed.notation = Notation::kZw;
  routed.translate = 0;
  routed.pass_mode = kPassAll;
  routed.an_flag = 1;
  routed.ks_on_mark = make_mark("{");
  EXPECT_TRUE(scan_of(routed) == base);
}

}  // namespace
}  // namespace zwvx
