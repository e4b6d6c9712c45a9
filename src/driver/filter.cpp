#include "driver/filter.hpp"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "common/program_exit.hpp"
#include "driver/file_input.hpp"
#include "driver/processors.hpp"

namespace zwvx {

Filter::Filter(OutputSink& out, OutputSink& err)
    : translator_(out, err),
      long_options_(translator_.settings(), choices_, narrowest_width),
      err_sink_(err) {}

Filter::~Filter() = default;

void Filter::run(int argc, const char* const* argv, InputSource& input) {
  begin(argc, argv);
  if (files_.empty()) {
    run_input(input);
    end();
    return;
  }
  FileInput files(files_, input);
  try {
    run_input(files);
  } catch (const ProgramExit&) {
    err().append(files.messages());  // before the message that ends the run
    throw;
  }
  err().append(files.messages());
  end();
  if (!files.messages().empty()) throw ProgramExit{1, ""};
}

void Filter::begin(int argc, const char* const* argv) {
  Settings& settings = translator_.settings();
  settings.case_split = 1;  // before any option is read
  read_arguments(argc, argv);
  // Hangul and ZW are written as the lines came, unless a width is asked for, and take lines
  // of any length, unless a limit is; VX keeps the limit it always had.
  if (settings.notation != Notation::kVx && !choices_.width_given) settings.line_width = 0;
  if (!choices_.max_line_given) {
    choices_.max_line = settings.notation == Notation::kVx ? kMaxLineLength - 1 : 0;
  }
  translator_.options().check_ks_options();
  // A file that is the output would be read as it is written over.
  for (const std::string& name : files_) {
    if (!choices_.output.empty() && name != "-" && same_file(name, choices_.output)) {
      fatal(1, "zwvx: %s: input file is output file\n", name.c_str());
    }
  }
  if (settings.pass_mode != kPassRemove) echo_options();
}

void Filter::run_input(InputSource& input) {
  using Shown = RunChoices::Progress;
  if (choices_.progress == Shown::kAlways ||
      (choices_.progress == Shown::kOnTerminal && err_sink_.is_terminal())) {
    progress_ = std::make_unique<Progress>(err(), input.size());
  }
  run_lines(input);
  if (progress_ != nullptr) {
    progress_->finish();
    progress_.reset();
  }
}

void Filter::run_lines(InputSource& input, std::size_t size) {
  RunState& state = translator_.state();
  const DebugFlags& debug = translator_.debug();
  // Line by line on this thread on one job, and wherever standard error receives text line
  // by line (the traces), whose order among the lines of standard output must stay that of
  // the serial run.
  const bool serial = size < choices_.block_size || debug.debug2 || debug.debug3 || debug.debug5;
  // The automatic choice, made where a run could take more than one job: a call of the
  // library on a short text reads no processor count nor control group.
  if (!serial && choices_.jobs == 0) choices_.jobs = automatic_jobs(available_processors());
  if (serial || choices_.jobs <= 1) {
    if (!line_buffer_) line_buffer_ = std::make_unique<char[]>(kLineBufferSize);
    LineReader lines(input, out(), err(), line_buffer_.get(),
                     {line_limit(), &translator_.settings(), progress_.get()});
    char* line = nullptr;
    std::size_t length = 0;
    bool first = true;
    for (;;) {
      if (first) ++state.line_number;
      bool last = true;
      if (!lines.next_line(line, length, state.line_number, last)) break;
      translator_.handle_piece(line, length, first, last);
      first = last;
    }
  } else {
    run_in_blocks(translator_, input, choices_, block_counts_, progress_.get());
    ++state.line_number;  // as the serial run leaves it, past the last line
  }
}

void Filter::end() {
  translator_.end_input();
  if (translator_.debug().debug1) {
    char count[48];
    std::snprintf(count, sizeof count, "total #%05" PRId64 " lines\n",
                  translator_.state().line_number - 1);
    err().append(count);
  }
}

void Filter::read_arguments(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::string_view(argument) == "--") {  // the files follow
      files_.assign(argv + i + 1, argv + argc);
      break;
    }
    if (long_options_.parse(argument)) continue;
    if (argument[0] == '-') {
      translator_.options().parse_command_option(argument + 1);
    } else if (argument[0] == '/' && argument[1] == '/') {
      translator_.options().parse_command_option(argument + 2);
    } else {
      fatal(1, "no <filename> accepted\n");
    }
  }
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
