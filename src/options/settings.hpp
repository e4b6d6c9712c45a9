// The option values of a run, and apart from them the state of the run that carries over
// from line to line.
//
// One record of each per run, owned by the translator and passed by reference. The option
// parser writes the settings (and the driver, at start-up and in the echo of the command
// line); every other part gets a const&. The run's state has an owner for each field: the
// driver counts the lines, the line scanner switches the ZW state at the marks (which the
// options "inzw" and "outzw" set too). The initial values are those a run starts with,
// before the driver turns case splitting on.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace zwvx {

// A NUL-terminated mark of at most 19 characters; it may be empty.
using Mark = std::array<char, 20>;

constexpr Mark make_mark(const char* text) {
  Mark mark{};
  for (std::size_t i = 0; text[i] != '\0' && i + 1 < mark.size(); ++i) mark[i] = text[i];
  return mark;
}

inline std::size_t mark_length(const Mark& mark) {
  return std::strlen(mark.data());
}

// The notation syllables are written in (--to): VX, the default; Hangul script (UTF-8);
// or ZW again, in canonical spellings. Fixed for a run.
enum class Notation : std::uint8_t {
  kVx = 0,
  kHangul = 1,
  kZw = 2,
};

// Routing of option lines.
enum PassMode : std::int16_t {
  kPassRemove = 0,     // every option line is dropped
  kPassSelective = 1,  // lines of this program's own and the common keywords are dropped
  kPassAll = 2,        // every option line is copied to the output
};

struct Settings {
  // What reading and writing a line depend on, side by side and without padding: the
  // scanner compares these bytes at every line (same_options in scan/fast_paths.hpp).
  std::uint32_t line_width = 72;          // --width: the columns of an output line; 0 no breaks
  std::uint32_t word_cache_ways = 16384;  // --word-cache-ways: the table's size
  char delimiter = '-';
  char nath_prefix = '*';
  std::uint8_t case_split = 0;  // the driver sets it at start-up, before any option
  std::uint8_t archaic_letters = 0;
  std::uint8_t output_enabled = 1;
  std::uint8_t utf8 = 0;              // --utf8: the input is UTF-8
  std::uint8_t hangul = 0;            // --hangul: Hangul syllables in ZW text are translated too
  std::uint8_t word_cache = 1;        // --no-word-cache: 0, every word read afresh
  Notation notation = Notation::kVx;  // --to
  Mark zw_on_mark = make_mark("]");
  Mark zw_off_mark = make_mark("[");
  // The routing of lines.
  std::uint8_t translate = 1;  // text lines are translated (else copied)
  std::int16_t pass_mode = kPassSelective;
  std::uint8_t case_split_given = 0;
  std::uint8_t archaic_given = 0;
  std::uint8_t norm_flag = 0;   // recorded only
  std::uint8_t voice_flag = 0;  // recorded only
  std::uint8_t dosv_flag = 0;   // recorded only
  // The sibling converters' options, which act here only through the consistency check
  // and the echo of the command line.
  std::uint8_t kw_flag = 0;
  std::uint8_t jh_flag = 0;
  std::uint8_t an_flag = 0;
  std::uint8_t kh_flag = 0;
  std::uint8_t trig_flag = 0;  // recorded only
  Mark ks_on_mark{};
  Mark ks_off_mark{};
  std::uint8_t ks_on_given = 0;
  std::uint8_t ks_off_given = 0;
  std::uint8_t jnew_flag = 0;  // recorded only
  std::uint8_t dump_flag = 0;  // recorded only
  std::uint8_t quiet = 0;      // no auto-set warnings from the consistency check
};

struct RunState {
  // Number of the input line being processed, counted from 1; one more than the number of
  // lines read once the input has ended. 64 bits, so that no count of lines can wrap it.
  std::int64_t line_number = 0;
  std::uint8_t zw_active = 1;  // inside ZW text; carries over from line to line
};

// Set only by "debug" with a level on the command line; nothing clears them.
struct DebugFlags {
  std::uint8_t debug1 = 0;  // line count at the end of input
  std::uint8_t debug2 = 0;  // unit trace of the output dispatch
  std::uint8_t debug3 = 0;  // string parameter trace
  std::uint8_t debug4 = 0;  // recorded only
  std::uint8_t debug5 = 0;  // syllable recognizer trace
};

}  // namespace zwvx
