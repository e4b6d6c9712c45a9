#include "driver/filter.hpp"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/program_exit.hpp"
#include "common/text.hpp"
#include "driver/processors.hpp"

namespace zwvx {
namespace {

constexpr const char kVersion[] = "zwvx 1.41\n";

// What --help adds after the usage text: the options of this program's own beyond those of
// the family. (A literal ends after an escape that a hexadecimal letter follows.)
constexpr const char kLongOptions[] =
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
    "                  without brackets, and without line breaks unless --width is given\n"
    "  --no-word-cache read every word afresh, not from the words met before (the\n"
    "                  output is the same; for comparison)\n"
    "  --word-cache-ways=N  the words met before a thread keeps, a power of two from 4\n"
    "                  to 131072 (default 16384; the output is the same; for tuning)\n"
    "  --help          this text, on standard output\n"
    "  --version       the version, on standard output\n";

// The widest line asked for that is taken as it is: far more than a line's units take.
constexpr std::size_t kWidestLine = 1000000000;

// The number of a long option "--name=N", from 0 to `most`.
std::size_t long_option_number(const char* argument, std::size_t name_length, std::size_t most) {
  const char* digits = argument + name_length;
  std::size_t value = 0;
  bool any = false;
  for (const char* p = digits; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || value > most) {
      any = false;
      break;
    }
    value = value * 10 + static_cast<std::size_t>(*p - '0');
    any = true;
  }
  if (!any || value > most) {
    fatal(1, "zwvx: %s: the value must be a number from 0 to %zu\n", argument, most);
  }
  return value;
}

}  // namespace

Filter::Filter(OutputSink& out, OutputSink& err) : translator_(out, err) {}

void Filter::run(int argc, const char* const* argv, InputSource& input) {
  begin(argc, argv);
  run_lines(input);
  end();
}

void Filter::begin(int argc, const char* const* argv) {
  Settings& settings = translator_.settings();
  settings.case_split = 1;  // before any option is read
  read_arguments(argc, argv);
  // Hangul and ZW are written as the lines came, unless a width is asked for.
  if (settings.notation != Notation::kVx && !width_given_) settings.line_width = 0;
  translator_.options().check_ks_options();
  if (settings.pass_mode != kPassRemove) echo_options();
}

void Filter::run_lines(InputSource& input, std::size_t size) {
  Settings& settings = translator_.settings();
  const DebugFlags& debug = translator_.debug();
  // Line by line on this thread on one job, and wherever standard error receives text line
  // by line (the traces), whose order among the lines of standard output must stay that of
  // the serial run.
  const bool serial = size < block_size_ || debug.debug2 || debug.debug3 || debug.debug5;
  // The automatic choice, made where a run could take more than one job: a call of the
  // library on a short text reads no processor count nor control group.
  if (!serial && jobs_ == 0) jobs_ = automatic_jobs(available_processors());
  if (serial || jobs_ <= 1) {
    if (!line_buffer_) line_buffer_ = std::make_unique<char[]>(kLineBufferSize);
    LineReader lines(input, out(), err(), line_buffer_.get());
    char* line = nullptr;
    std::size_t length = 0;
    for (;;) {
      ++settings.line_number;
      if (!lines.next_line(line, length, settings.line_number)) break;
      translator_.handle_line(line, length);
    }
  } else {
    run_in_blocks(translator_, input, jobs_, block_size_, block_counts_);
    ++settings.line_number;  // as the serial run leaves it, past the last line
  }
}

void Filter::end() {
  translator_.end_input();
  if (translator_.debug().debug1) {
    char count[48];
    std::snprintf(count, sizeof count, "total #%05" PRId64 " lines\n",
                  translator_.settings().line_number - 1);
    err().append(count);
  }
}

void Filter::read_arguments(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (read_long_option(argument)) continue;
    if (argument[0] == '-') {
      translator_.options().parse_command_option(argument + 1);
    } else if (argument[0] == '/' && argument[1] == '/') {
      translator_.options().parse_command_option(argument + 2);
    } else {
      fatal(1, "no <filename> accepted\n");
    }
  }
}

// The GNU long options, which this program has and the family's converters have not.
// Anything else that begins with "--" is read as an option of the family, as it always was.
bool Filter::read_long_option(const char* argument) {
  const std::string_view given(argument);
  if (given == "--help") {
    throw ProgramExit{0, usage_text() + kLongOptions, ProgramExit::Stream::kStandardOutput};
  }
  if (given == "--version") {
    throw ProgramExit{0, kVersion, ProgramExit::Stream::kStandardOutput};
  }
  constexpr std::string_view kJobs = "--jobs=";
  constexpr std::string_view kBlockSize = "--block-size=";
  constexpr std::string_view kWidth = "--width=";
  if (given.starts_with(kJobs)) {
    jobs_ = static_cast<unsigned>(long_option_number(argument, kJobs.size(), kMostJobs));
    return true;
  }
  if (given.starts_with(kBlockSize)) {
    block_size_ = long_option_number(argument, kBlockSize.size(), std::size_t{1} << 30);
    if (block_size_ == 0) block_size_ = kDefaultBlockSize;
    return true;
  }
  Settings& settings = translator_.settings();
  if (given == "--utf8") {
    settings.utf8 = 1;
    return true;
  }
  if (given == "--hangul") {
    settings.utf8 = 1;
    settings.hangul = 1;
    return true;
  }
  constexpr std::string_view kTo = "--to=";
  if (given.starts_with(kTo)) {
    const std::string_view name = given.substr(kTo.size());
    if (name == "vx") {
      settings.notation = Notation::kVx;
    } else if (name == "hangul") {
      settings.notation = Notation::kHangul;
    } else if (name == "zw") {
      settings.notation = Notation::kZw;
    } else {
      fatal(1, "zwvx: %s: the notation must be vx, hangul or zw\n", argument);
    }
    return true;
  }
  if (given == "--no-word-cache") {
    settings.word_cache = 0;
    return true;
  }
  constexpr std::string_view kWordCacheWays = "--word-cache-ways=";
  if (given.starts_with(kWordCacheWays)) {
    const std::size_t ways =
        long_option_number(argument, kWordCacheWays.size(), WordCache::kMostWays);
    if (ways < WordCache::kFewestWays || !std::has_single_bit(ways)) {
      fatal(1, "zwvx: %s: the value must be a power of two from %zu to %zu\n", argument,
            WordCache::kFewestWays, WordCache::kMostWays);
    }
    settings.word_cache_ways = static_cast<std::uint32_t>(ways);
    return true;
  }
  if (given.starts_with(kWidth)) {
    const std::size_t width = long_option_number(argument, kWidth.size(), kWidestLine);
    const std::size_t narrowest = narrowest_width();
    if (width != 0 && width < narrowest) {
      fatal(1,
            "zwvx: %s: a line must hold the widest unit, of %zu columns: give 0 or %zu or more\n",
            argument, narrowest, narrowest);
    }
    settings.line_width = static_cast<std::uint32_t>(width);
    width_given_ = true;
    return true;
  }
  return false;
}

// The command-line options that the later stages of a pipeline must see too, written as
// option lines at the head of the output.
void Filter::echo_options() {
  Settings& s = translator_.settings();
  const auto echo = [&](std::string_view option, const char* mark = nullptr) {
    char text[48];  // the longest: "//ksoff " and a mark of 19 characters
    std::size_t length = option.copy(text, sizeof text - 1);
    if (mark != nullptr) {
      text[length++] = ' ';
      length += std::string_view(mark).copy(text + length, sizeof text - 1 - length);
    }
    text[length] = '\0';
    translator_.copy_line(text, length);
  };
  if (s.kw_flag) echo("//kw");
  if (s.jh_flag) echo("//jh");
  if (s.an_flag) echo("//an");
  if (s.kh_flag) echo("//kh");
  if (s.ks_on_given) {
    echo("//kson", s.ks_on_mark.data());
    s.ks_on_given = 0;
  }
  if (s.ks_off_given) {
    echo("//ksoff", s.ks_off_mark.data());
    s.ks_off_given = 0;
  }
  if (s.archaic_given) {
    echo("//seox");
    s.archaic_given = 0;
  }
  if (s.case_split_given) {
    echo(s.case_split ? "//capon" : "//capoff");
    s.case_split_given = 0;
  }
}

int run_filter(int argc, const char* const* argv, InputSource& input, OutputSink& out,
               OutputSink& err) {
  auto filter = std::make_unique<Filter>(out, err);
  std::optional<ProgramExit> ending;
  try {
    filter->run(argc, argv, input);
  } catch (const ProgramExit& exit) {
    ending = exit;
  }
  // What was written before the end stays written; a flush that fails is reported before
  // the message that ended the run, if any.
  const auto flush_output = [&] {
    try {
      filter->out().flush();
    } catch (const ProgramExit& write_failure) {
      if (!ending) {
        ending = write_failure;
      } else {
        filter->err().append(write_failure.text);
        ending->status = 1;
      }
    }
  };
  flush_output();
  if (ending) {
    if (ending->stream == ProgramExit::Stream::kStandardOutput) {
      std::string text = std::move(ending->text);
      ending->text.clear();
      filter->out().append(text);
      flush_output();
    }
    filter->err().append(ending->text);
  }
  try {
    filter->err().flush();
  } catch (const ProgramExit&) {
    // Standard error itself failed: there is nowhere left to say so.
  }
  return ending ? ending->status : 0;
}

}  // namespace zwvx
