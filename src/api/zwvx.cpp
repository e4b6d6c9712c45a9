// The library's public face (include/zwvx/zwvx.hpp) over the filter's run.
//
// A converter reads its options once, as the program does before its input, and keeps what
// that leaves: the settings, the echo of the options on standard output and the warnings on
// standard error. Every run then starts from there, on the one filter it keeps, so that a
// run of a short text costs little more than its lines.
#include "zwvx/zwvx.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "driver/filter.hpp"
#include "driver/line_reader.hpp"

namespace zwvx {

class Converter::Run {
  // Collects a run's output, or hands it to the caller's Output.
  class RunSink final : public OutputSink {
   public:
    void write(const char* data, std::size_t size) override {
      if (forward_ != nullptr) {
        forward_->write(std::string_view(data, size));
      } else {
        text_.append(data, size);
      }
    }
    void clear() { text_.clear(); }
    void reserve(std::size_t size) { text_.reserve(size); }
    std::string take() { return std::exchange(text_, std::string()); }
    void forward(Output* output) { forward_ = output; }

   private:
    std::string text_;
    Output* forward_ = nullptr;
  };

 public:
  explicit Run(const std::vector<std::string>& options) : options_(options) {
    arguments_.push_back("zwvx");
    for (const std::string& option : options_) arguments_.push_back(option.c_str());
    make_filter();
  }

  Result translate(std::string_view text, Output* output = nullptr) {
    start();
    if (output != nullptr) {
      // What start wrote goes first.
      out_.forward(output);
      filter_->out().flush();
      out_.clear();
    } else {
      // Room for what the text commonly gives (a fourth more, with its brackets, and then
      // some), so that a large output is not copied again and again as it grows.
      out_.reserve(echo_.size() + text.size() + text.size() / 2);
    }
    struct Unforward {
      RunSink& sink;
      ~Unforward() { sink.forward(nullptr); }
    } unforward{out_};
    StringSource input(text);
    std::optional<ProgramExit> ending;
    guarded([&] {
      try {
        filter_->run_lines(input, text.size());
        filter_->end();
      } catch (const ProgramExit& exit) {
        ending = exit;
      }
    });
    return result(ending);
  }

  std::string feed(std::string_view chunk) {
    if (!streaming_) {
      start();
      streaming_ = true;
    }
    if (ending_) return {};
    pending_.append(chunk);
    std::size_t begin = 0;
    guarded([&] {
      try {
        while (const std::size_t taken =
                   handle_next(pending_.data() + begin, pending_.size() - begin)) {
          begin += taken;
        }
      } catch (const ProgramExit& exit) {
        ending_ = exit;
      }
    });
    pending_.erase(0, begin);
    filter_->out().flush();
    return out_.take();
  }

  Result finish() {
    if (!streaming_) start();
    guarded([&] {
      try {
        if (!ending_) {
          if (!pending_.empty() || !first_piece_) {
            // What is left is no longer than the line buffer: a piece was cut from more.
            const auto cut = cutter_.cut(pending_.data(), pending_.size(), true,
                                         filter_->translator().settings(), line_number());
            filter_->handle_piece(pending_.c_str(), cut->length, first_piece_, true);
            first_piece_ = true;
          }
          ++filter_->translator().state().line_number;  // past the last line
          filter_->end();
        }
      } catch (const ProgramExit& exit) {
        ending_ = exit;
      }
    });
    std::optional<ProgramExit> ending = std::move(ending_);
    ending_.reset();
    pending_.clear();
    streaming_ = false;
    return result(ending);
  }

 private:
  // The line or piece at `text`, of `available` bytes, handled where it is whole: the bytes
  // taken, or 0 where more input may still end it. A line longer than the line buffer goes
  // in pieces, as the program's line reader cuts it.
  std::size_t handle_next(char* text, std::size_t available) {
    const auto cut =
        cutter_.cut(text, available, false, filter_->translator().settings(), line_number());
    if (!cut) return 0;
    const char after = text[cut->length];
    text[cut->length] = '\0';
    filter_->handle_piece(text, cut->length, first_piece_, cut->ends_line);
    text[cut->length] = after;
    first_piece_ = cut->ends_line;
    return cut->taken;
  }
  std::int64_t line_number() const {
    return filter_->translator().state().line_number + (first_piece_ ? 1 : 0);
  }

  void make_filter() {
    out_.clear();
    err_.clear();
    filter_ = std::make_unique<Filter>(out_, err_);
    try {
      filter_->begin(static_cast<int>(arguments_.size()), arguments_.data());
    } catch (const ProgramExit& exit) {
      // The warnings written before the end come before its message, as the program
      // writes them.
      filter_->err().flush();
      throw OptionError(err_.take() + exit.text, exit.status,
                        exit.stream == ProgramExit::Stream::kStandardOutput);
    }
    if (filter_->names_files()) {
      throw OptionError(
          "zwvx: --output and the files after \"--\" are the program's: the library "
          "translates the text it is given\n",
          1);
    }
    filter_->out().flush();
    filter_->err().flush();
    echo_ = out_.take();
    warnings_ = err_.take();
    settings_ = filter_->translator().settings();
    state_ = filter_->translator().state();
  }

  // A run begins as the program's does after its options.
  void start() {
    first_piece_ = true;
    cutter_ = LineCutter(filter_->line_limit());
    filter_->translator().settings() = settings_;
    filter_->translator().state() = state_;
    out_.clear();
    err_.clear();
    filter_->out().append(echo_);
    filter_->err().append(warnings_);
  }

  // A failure that is no end of the run (memory) may leave the filter within a line: the
  // next run gets a filter made anew.
  template <typename Work>
  void guarded(Work&& work) {
    try {
      work();
    } catch (...) {
      make_filter();
      pending_.clear();
      streaming_ = false;
      throw;
    }
  }

  Result result(const std::optional<ProgramExit>& ending) {
    filter_->out().flush();
    filter_->err().flush();
    Result result{out_.take(), err_.take(), 0};
    if (ending) {
      result.errors += ending->text;
      result.status = ending->status;
    }
    return result;
  }

  std::vector<std::string> options_;
  std::vector<const char*> arguments_;
  RunSink out_;
  StringSink err_;
  std::unique_ptr<Filter> filter_;
  Settings settings_;  // after the options
  RunState state_;
  std::string echo_;
  std::string warnings_;
  // The stream being fed: its unfinished line, and what ended it.
  bool streaming_ = false;
  // The current line of the stream: whether its next piece is its first, and its cuts.
  bool first_piece_ = true;
  LineCutter cutter_;
  std::string pending_;
  std::optional<ProgramExit> ending_;
};

Converter::Converter(const std::vector<std::string>& options)
    : run_(std::make_unique<Run>(options)) {}
Converter::~Converter() = default;
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;

Result Converter::translate(std::string_view text) {
  return run_->translate(text);
}
Result Converter::translate(std::string_view text, Output& output) {
  return run_->translate(text, &output);
}
std::string Converter::feed(std::string_view chunk) {
  return run_->feed(chunk);
}
Result Converter::finish() {
  return run_->finish();
}

Result translate(std::string_view text, const std::vector<std::string>& options) {
  return Converter(options).translate(text);
}

}  // namespace zwvx
