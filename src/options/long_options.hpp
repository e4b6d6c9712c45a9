// The GNU long options: this program's own, beyond the family's keywords, on the command
// line only. --help and --version end the run with their text; the others set Settings or
// the choices of the run that Settings does not hold (RunChoices).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "options/settings.hpp"

namespace zwvx {

// The bytes of whole lines a block holds at least, unless the input ends or would wait
// first: large enough that a block's hand-over costs nothing beside its translation, small
// enough that the blocks in flight stay within a few MiB per job.
inline constexpr std::size_t kDefaultBlockSize = 256 * 1024;
// The largest block that may be asked for: the blocks in flight, and their output, stay
// within a few hundred MiB (kMostTextInFlight, block_run.hpp).
inline constexpr std::size_t kMostBlockSize = std::size_t{64} << 20;
// The most jobs that may be asked for.
inline constexpr unsigned kMostJobs = 256;
// The ways of the table of words met before: a power of two in this range.
inline constexpr std::size_t kDefaultCacheWays = std::size_t{1} << 14;
inline constexpr std::size_t kFewestCacheWays = 4;
inline constexpr std::size_t kMostCacheWays = std::size_t{1} << 17;
static_assert(Settings{}.word_cache_ways == kDefaultCacheWays);
// The widest line asked for that is taken as it is: far more than a line's units take.
inline constexpr std::size_t kWidestLine = 1000000000;

// What the long options choose for the run beside Settings.
struct RunChoices {
  unsigned jobs = 0;  // 0: automatic
  std::size_t block_size = kDefaultBlockSize;
  bool width_given = false;  // --width: else Hangul and ZW are written without breaks
  std::string output;        // --output=FILE: the file the program's entry writes, or none
  // --max-line=N: the most bytes of a line, its line feed not counted; 0: any line. Where
  // it is not given: today's 7997 in VX, any line in Hangul script and ZW.
  std::size_t max_line = 0;
  bool max_line_given = false;
  // --progress: a progress line on standard error where it is a terminal; =always: anyway.
  enum class Progress : std::uint8_t { kNone, kOnTerminal, kAlways };
  Progress progress = Progress::kNone;
};
// The largest limit of a line that may be asked for (0 takes any line): as large as a number
// may be read without passing the range of size_t.
inline constexpr std::size_t kMostMaxLine = std::numeric_limits<std::size_t>::max() / 16;

// The file that "--output=FILE" names before a "--" among the arguments (the last, where
// several do), or null: the program's entry opens it before the run.
const char* output_operand(int argc, const char* const* argv);

class LongOptionParser {
 public:
  // `narrowest_width` gives the narrowest width a line may have (the writer's widest unit),
  // asked only where a width is given.
  LongOptionParser(Settings& settings, RunChoices& choices, std::size_t (*narrowest_width)())
      : settings_(settings), choices_(choices), narrowest_width_(narrowest_width) {}

  // Whether `argument` is a long option of this program's, which then takes effect. Anything
  // else that begins with "--" is read as an option of the family, as it always was. Throws
  // ProgramExit for --help, --version and a value out of range.
  bool parse(const char* argument);

 private:
  bool parse_number(const char* argument);
  Settings& settings_;
  RunChoices& choices_;
  std::size_t (*narrowest_width_)();
};

// What --help adds after the usage text: the long options.
extern const char kLongOptionsHelp[];
extern const char kVersionText[];

}  // namespace zwvx
