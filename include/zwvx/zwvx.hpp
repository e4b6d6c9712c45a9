// zwvx: Korean from the ZW romanization to the VX romanization, as a library.
//
// A Converter is made from the options of the command line, as the program takes them
// ("-capoff", "-delim=.", "//nath=+", "--utf8", "--width=0", "--to=hangul", ...), and translates
// texts exactly as the program translates its standard input: the same bytes out, the same
// messages, the same exit status. It translates a whole text at once, or a stream fed in
// chunks of any size, which gives the same result however it is cut.
//
//     zwvx::Converter converter({"-capoff"});
//     zwvx::Result result = converter.translate("hangug mal\n");  // "//capoff\n[han-guk] [mal]\n"
//
// A Converter is for one thread at a time; any number may be used at once, each in a thread
// of its own. Nothing is shared between them and nothing is global.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the library shows of itself where it is linked into a shared object.
#define ZWVX_API __attribute__((visibility("default")))

namespace zwvx {

// What a translation gives: what the program writes to standard output and to standard
// error, and its exit status (0, or 1 for a text that ends the run: a line too long, an
// option line with a parameter too long).
struct Result {
  std::string output;
  std::string errors;
  int status = 0;
};

// Options that the program would refuse, or that end it before any text (the usage text,
// the version): `what()` is the message the program prints, `status` its exit status, and
// `on_standard_output()` whether it prints it there (--help, --version) rather than on
// standard error.
class ZWVX_API OptionError : public std::runtime_error {
 public:
  OptionError(const std::string& message, int status, bool on_standard_output = false)
      : std::runtime_error(message), status_(status), on_standard_output_(on_standard_output) {}
  int status() const { return status_; }
  bool on_standard_output() const { return on_standard_output_; }

 private:
  int status_;
  bool on_standard_output_;
};

// Where the output of a translation may go instead of into the Result: `write` gets it in
// order, in pieces, as it is produced.
class ZWVX_API Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view bytes) = 0;
};

class ZWVX_API Converter {
 public:
  // Throws OptionError for what the program would refuse or end with at once.
  explicit Converter(const std::vector<std::string>& options = {});
  ~Converter();
  Converter(Converter&&) noexcept;
  Converter& operator=(Converter&&) noexcept;

  // A whole text, as the program's standard input. Each call is a run of its own.
  Result translate(std::string_view text);
  // The same with the output written to `output` as it is produced, not collected: the
  // Result holds the messages and the status. An exception from `output` ends the run
  // and passes on.
  Result translate(std::string_view text, Output& output);

  // A stream: the chunks in order, each giving the output that has become final with it;
  // then finish, which gives the rest, with the messages and the status, and makes the
  // converter ready for another stream. The output of all feeds and of finish together is
  // what translate gives for the chunks joined. After a chunk that ends the run, the
  // chunks that follow are ignored.
  std::string feed(std::string_view chunk);
  Result finish();

 private:
  class Run;
  std::unique_ptr<Run> run_;
};

// One text with one set of options: Converter(options).translate(text).
ZWVX_API Result translate(std::string_view text, const std::vector<std::string>& options = {});

}  // namespace zwvx
