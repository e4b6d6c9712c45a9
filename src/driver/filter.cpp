#include "driver/filter.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/program_exit.hpp"
#include "common/text.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
// Room for an unfinished line carried over, a whole read, and the NUL after a last line.
constexpr std::size_t kLineBufferSize = kMaxLineLength + 1 + kReadSize + 1;

constexpr const char kVersion[] = "zwvx 1.41\n";

}  // namespace

std::size_t StringSource::read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, text_.size());
  if (!chunks_.empty()) {
    n = std::min(n, std::max<std::size_t>(1, chunks_[next_chunk_]));
    next_chunk_ = (next_chunk_ + 1) % chunks_.size();
  }
  std::memcpy(buffer, text_.data(), n);
  text_.remove_prefix(n);
  return n;
}

LineReader::LineReader(InputSource& input, OutputBuffer& out, OutputBuffer& err)
    : input_(input), out_(out), err_(err), data_(new char[kLineBufferSize]) {}

void LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Whatever is pending reaches its reader before the filter waits for more input.
  out_.flush();
  err_.flush();
  const std::size_t n = input_.read(data_.get() + end_, kLineBufferSize - 1 - end_);
  if (n == 0) at_end_ = true;
  end_ += n;
}

bool LineReader::next_line(char*& line, std::size_t& length, std::int64_t line_number) {
  for (;;) {
    char* const start = data_.get() + begin_;
    const std::size_t available = end_ - begin_;
    // A line feed can end an accepted line only within its first 7998 bytes.
    const std::size_t window = std::min(available, kMaxLineLength);
    if (auto* feed = static_cast<char*>(std::memchr(start, '\n', window))) {
      *feed = '\0';
      line = start;
      length = static_cast<std::size_t>(feed - start);
      begin_ += length + 1;
      return true;
    }
    if (available > kMaxLineLength) fatal(1, "line #%" PRId64 " too long\n", line_number);
    if (at_end_) {
      if (available == 0) return false;
      start[available] = '\0';
      line = start;
      length = available;
      begin_ = end_;
      return true;
    }
    fill();
  }
}

Filter::Filter(OutputSink& out, OutputSink& err)
    : out_(out),
      err_(err),
      options_(settings_, debug_, err_),
      reader_(settings_, debug_, err_),
      writer_(settings_, debug_, out_, err_),
      scanner_(settings_, reader_, writer_) {}

void Filter::run(int argc, const char* const* argv, InputSource& input) {
  settings_.case_split = 1;  // before any option is read
  read_arguments(argc, argv);
  options_.check_ks_options();
  if (settings_.pass_mode != kPassRemove) echo_options();

  LineReader lines(input, out_, err_);
  char* line = nullptr;
  std::size_t length = 0;
  for (;;) {
    ++settings_.line_number;
    if (!lines.next_line(line, length, settings_.line_number)) break;
    handle_line(line, length);
  }
  scanner_.scan_line(nullptr, 0, false);
  if (debug_.debug1) {
    char count[48];
    std::snprintf(count, sizeof count, "total #%05" PRId64 " lines\n", settings_.line_number - 1);
    err_.append(count);
  }
}

void Filter::read_arguments(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0) {
      throw ProgramExit{0, usage_text(), ProgramExit::Stream::kStandardOutput};
    }
    if (std::strcmp(argument, "--version") == 0) {
      throw ProgramExit{0, kVersion, ProgramExit::Stream::kStandardOutput};
    }
    if (argument[0] == '-') {
      options_.parse_command_option(argument + 1);
    } else if (argument[0] == '/' && argument[1] == '/') {
      options_.parse_command_option(argument + 2);
    } else {
      fatal(1, "no <filename> accepted\n");
    }
  }
}

// The command-line options that the later stages of a pipeline must see too, written as
// option lines at the head of the output.
void Filter::echo_options() {
  Settings& s = settings_;
  const auto echo = [&](std::string_view option, const char* mark = nullptr) {
    char text[48];  // the longest: "//ksoff " and a mark of 19 characters
    std::size_t length = option.copy(text, sizeof text - 1);
    if (mark != nullptr) {
      text[length++] = ' ';
      length += std::string_view(mark).copy(text + length, sizeof text - 1 - length);
    }
    text[length] = '\0';
    scanner_.scan_line(text, length, false);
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

void Filter::handle_line(char* line, std::size_t length) {
  const char* p = skip_blanks(line);
  if (p == nullptr || p[0] != '/' || p[1] != '/') {
    scanner_.scan_line(line, length, settings_.translate != 0);
    return;
  }
  // An option line takes effect first; its own option then decides its routing.
  options_.parse_keyword(p + 2);
  switch (settings_.pass_mode) {
    case kPassSelective:
      if (!is_consumed_option(p + 2)) scanner_.scan_line(line, length, false);
      break;
    case kPassAll:
      scanner_.scan_line(line, length, false);
      break;
    default:
      break;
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
