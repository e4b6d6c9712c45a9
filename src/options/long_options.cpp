/*
 * Applies one "--" argument at a time to the settings or the run's choices. The parser first
 * compares the argument with whole names, then with names that end in "=", and leaves the numeric
 * ones to a helper, whose false result tells the caller that the argument is none of these. Texts
 * that end the run are thrown as an exit with status 0, and bad values go to a fatal message with
 * status 1. A separate scan of the argument list finds the output file without touching any
 * settings.
 */
#include "options/long_options.hpp"

#include <bit>
#include <string_view>

#include "common/program_exit.hpp"
#include "options/option_parser.hpp"

namespace zwvx {

const char kVersionText[] = "zwvx 1.41\n";

// What --help adds after the usage text: the options of this program's own beyond those of
// the family. (A literal ends after an escape that a hexadecimal letter follows.)
const char kLongOptionsHelp[] =
    "\n"
    "  --jobs=N        translate on N threads (0 or none: one per processor the process\n"
    "                  may use, within a CPU quota, but one for reading and writing where\n"
    "                  there are more than 2, at most 64);\n"
    "                  the output is the same byte for byte\n"
    "  --block-size=N  bytes of whole lines a thread takes at once (default 262144)\n"
    "  --utf8          the input is UTF-8: a character of 2 to 4 bytes is one unit, and\n"
    "                  counts the columns it takes on a terminal (\xe2\x80\x9c"
    "dosi\xe2\x80\x9d gives\n"
    "                  \xe2\x80\x9c[do-si]\xe2\x80\x9d)\n"
    "  --hangul        --utf8, and Hangul syllables in ZW text are translated as their\n"
    "                  ZW spellings would be (\"\xed\x95\x9c\xea\xb5\xad\" gives [han-guk])\n"
    "  --width=N       break a line before a unit that would pass N columns (default\n"
    "                  72; 0: never, one output line for each input line); syllables\n"
    "                  are measured by their ZW spellings, so that with their VX\n"
    "                  spellings, a nathsori's text and the break's \"]\\\" a line\n"
    "                  reaches N+3 columns, N+6 after a nathsori\n"
    "  --to=NOTATION   write the syllables in VX (vx, the default), in Hangul script\n"
    "                  as UTF-8 (hangul: \"hangug\" gives \"\xed\x95\x9c\xea\xb5\xad\"), or in "
    "their\n"
    "                  canonical ZW spellings (zw: \"hangug\" gives \"hankuk\"), with a\n"
    "                  delimiter only where the next syllable would read on otherwise;\n"
    "                  without brackets, and without line breaks unless --width is given;\n"
    "                  hangul and zw read the input as UTF-8 (--utf8)\n"
    "  --no-word-cache read every word afresh, not from the words met before (the\n"
    "                  output is the same; for comparison)\n"
    "  --word-cache-ways=N  the words met before a thread keeps, a power of two from 4\n"
    "                  to 131072 (default 16384; the output is the same; for tuning)\n"
    "  --max-line=N    a line may hold N bytes and its line feed, or N+1 as the last line\n"
    "                  without one (default 7997 with --to=vx; 0, any line, with\n"
    "                  --to=hangul and --to=zw); a longer line ends the run. A line\n"
    "                  longer than 7997 bytes is translated in pieces cut after blanks\n"
    "  --progress[=always]  a line on standard error, redrawn as the run goes, with the\n"
    "                  bytes done, the rate, and for files the share done and the time\n"
    "                  left; where standard error is a terminal, or always\n"
    "  --output=FILE   write to FILE instead of standard output: to a new file beside it,\n"
    "                  which takes its name only when the run ends well\n"
    "  --              the end of the options: every argument after it names a file to\n"
    "                  read, in turn as one input (\"-\": standard input)\n"
    "  --help          this text, on standard output\n"
    "  --version       the version, on standard output\n";

namespace {

// The number of a long option "--name=N", from 0 to `most`.
std::size_t long_option_number(const char* argument, std::size_t name_length, std::size_t most) {
  // `name_length` counts the "=" too, so the digits start right behind it.
  const char* digits = argument + name_length;
  std::size_t value = 0;
  bool any = false;
  for (const char* p = digits; *p != '\0'; ++p) {
    // The test against `most` comes before the next multiplication, so `value` is at most `most`
    // when it is multiplied by 10. The largest limit in use is the range of size_t divided by 16,
    // so ten times it plus 9 still fits. With a limit of 256, "9999" stops at its fourth digit,
    // where `value` is 999.
    if (*p < '0' || *p > '9' || value > most) {
      any = false;
      break;
    }
    value = value * 10 + static_cast<std::size_t>(*p - '0');
    any = true;
  }
  // `any` is false for an empty value ("--jobs="), a sign, a blank or trailing text ("4x"). The
  // second test is for a number that passes the limit only with its last digit, which the loop no
  // longer checks: "999" against 256.
  if (!any || value > most) {
    fatal(1, "zwvx: %s: the value must be a number from 0 to %zu\n", argument, most);
  }
  return value;
}

}  // namespace

// Names without a value must match whole: "--utf8=1" or "--progress=no" matches nothing here or in
// parse_number(), and the result is false. An option given again overwrites the earlier choice.
bool LongOptionParser::parse(const char* argument) {
  const std::string_view given(argument);
  if (given == "--help") {
    throw ProgramExit{0, usage_text() + kLongOptionsHelp, ProgramExit::Stream::kStandardOutput};
  }
  if (given == "--version") {
    throw ProgramExit{0, kVersionText, ProgramExit::Stream::kStandardOutput};
  }
  if (given == "--utf8") {
    settings_.utf8 = 1;
    return true;
  }
  if (given == "--hangul") {
    // Hangul syllables can be recognized only in UTF-8 input, so this option implies the other.
    // Nothing in this parser sets `utf8` back to 0, so the order of the options does not matter to
    // it.
    settings_.utf8 = 1;
    settings_.hangul = 1;
    return true;
  }
  if (given == "--no-word-cache") {
    settings_.word_cache = 0;
    return true;
  }
  if (given == "--progress" || given == "--progress=always") {
    choices_.progress =
        given == "--progress" ? RunChoices::Progress::kOnTerminal : RunChoices::Progress::kAlways;
    return true;
  }
  constexpr std::string_view kOutput = "--output=";
  if (given.starts_with(kOutput)) {
    if (given.size() == kOutput.size()) fatal(1, "zwvx: %s: a file name is needed\n", argument);
    // The name is copied into the choices. The last of several wins, the same rule as in
    // output_operand().
    choices_.output = given.substr(kOutput.size());
    return true;
  }
  constexpr std::string_view kTo = "--to=";
  if (given.starts_with(kTo)) {
    const std::string_view name = given.substr(kTo.size());
    if (name == "vx") {
      settings_.notation = Notation::kVx;
    } else if (name == "hangul" || name == "zw") {
      // Hangul script is UTF-8, and so is ZW read back from it: the input is read as UTF-8
      // too, so that one run writes one encoding.
      settings_.notation = name == "hangul" ? Notation::kHangul : Notation::kZw;
      settings_.utf8 = 1;
    } else {
      fatal(1, "zwvx: %s: the notation must be vx, hangul or zw\n", argument);
    }
    return true;
  }
  return parse_number(argument);
}

// The result points into `argv` behind the "=", so it lives as long as the arguments do. An empty
// name is passed over here, since parse() refuses it. For "--output=a --output=b -- --output=c"
// the result is "b": the scan stops at "--", behind which everything is a file to read.
const char* output_operand(int argc, const char* const* argv) {
  constexpr std::string_view kOutput = "--output=";
  const char* output = nullptr;
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.starts_with(kOutput) && argument.size() > kOutput.size()) {
      output = argv[i] + kOutput.size();
    }
  }
  return output;
}

// Each name tested here includes its "=", so "--width" alone gives false, and no name is a prefix
// of another, so the order of the tests is free.
bool LongOptionParser::parse_number(const char* argument) {
  const std::string_view given(argument);
  constexpr std::string_view kJobs = "--jobs=";
  constexpr std::string_view kBlockSize = "--block-size=";
  constexpr std::string_view kWidth = "--width=";
  constexpr std::string_view kWordCacheWays = "--word-cache-ways=";
  constexpr std::string_view kMaxLine = "--max-line=";
  if (given.starts_with(kMaxLine)) {
    choices_.max_line = long_option_number(argument, kMaxLine.size(), kMostMaxLine);
    // An explicit 0 and the initial 0 look alike in `max_line`; this flag tells them apart, so
    // that a default depending on the notation applies only where no limit was given.
    choices_.max_line_given = true;
  } else if (given.starts_with(kJobs)) {
    choices_.jobs = static_cast<unsigned>(long_option_number(argument, kJobs.size(), kMostJobs));
  } else if (given.starts_with(kBlockSize)) {
    choices_.block_size = long_option_number(argument, kBlockSize.size(), kMostBlockSize);
    // 0 is accepted as a way to ask for the default, so the stored block size is never 0.
    if (choices_.block_size == 0) choices_.block_size = kDefaultBlockSize;
  } else if (given.starts_with(kWordCacheWays)) {
    const std::size_t ways = long_option_number(argument, kWordCacheWays.size(), kMostCacheWays);
    // 4096 has a single bit set and passes; 5000 does not, and 0 and 2 fall below the minimum. The
    // largest value, 131072, fits the 32-bit field.
    if (ways < kFewestCacheWays || !std::has_single_bit(ways)) {
      fatal(1, "zwvx: %s: the value must be a power of two from %zu to %zu\n", argument,
            kFewestCacheWays, kMostCacheWays);
    }
    settings_.word_cache_ways = static_cast<std::uint32_t>(ways);
  } else if (given.starts_with(kWidth)) {
    const std::size_t width = long_option_number(argument, kWidth.size(), kWidestLine);
    // The callback is asked only here, so runs without a width never call it.
    const std::size_t narrowest = narrowest_width_();
    // 0 is exempt from the minimum because it means no breaks at all. The upper limit of
    // 1000000000 keeps the value within the 32-bit field below.
    if (width != 0 && width < narrowest) {
      fatal(1,
            "zwvx: %s: a line must hold the widest unit, of %zu columns: give 0 or %zu or more\n",
            argument, narrowest, narrowest);
    }
    settings_.line_width = static_cast<std::uint32_t>(width);
    // Set even when the width equals the default of 72, so that an explicit 72 can be told from
    // none.
    choices_.width_given = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace zwvx
