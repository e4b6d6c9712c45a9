// A scanner and writer wired to string sinks, with fresh state for every test.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_buffer.hpp"
#include "driver/filter.hpp"
#include "hangul/syllables.hpp"
#include "options/settings.hpp"
#include "probe.hpp"
#include "reader/syllable_reader.hpp"
#include "scan/line_scanner.hpp"
#include "writer/output_writer.hpp"

namespace zwvx::testing {

// The reading of a syllable of the 2350 by its ZW spelling.
inline Reading syllable(const char* spelling) {
  return Reading::of_syllable(find_syllable(spelling));
}

template <typename N>
struct PipelineFor {
  PipelineFor() { settings.case_split = 1; }

  // Scans one line, translated, and returns what reached standard output.
  std::string line(std::string_view text, bool translate = true) {
    std::string copy(text);  // the scanner needs the NUL after the line
    scanner.scan_line(copy.c_str(), copy.size(), translate);
    return take_output();
  }
  std::string finish() {
    scanner.scan_line(nullptr, 0, false);
    return take_output();
  }
  std::string take_output() {
    out.flush();
    std::string text = out_sink.text();
    out_sink.clear();
    return text;
  }
  std::string take_trace() {
    err.flush();
    std::string text = err_sink.text();
    err_sink.clear();
    return text;
  }

  StringSink out_sink;
  StringSink err_sink;
  OutputBuffer out{out_sink};
  OutputBuffer err{err_sink};
  Settings settings;
  RunState state;
  DebugFlags debug;
  SyllableReader reader{settings, debug, err};
  OutputWriter<N> writer{settings, debug, out, err};
  LineScanner<N> scanner{settings, state, debug, reader, writer};
};
using Pipeline = PipelineFor<Vx>;

// What a run of the whole filter gives: standard output, standard error, exit status.
struct FilterOutcome {
  std::string out;
  std::string err;
  int status;
  bool operator==(const FilterOutcome&) const = default;
};

// The filter run on `input` with the arguments after the program's name, the input read in
// pieces of the sizes of `chunks` (taken in turn) or whole.
inline FilterOutcome run_filter_on(std::vector<const char*> args, std::string_view input,
                                   std::span<const std::size_t> chunks = {}) {
  args.insert(args.begin(), "zwvx");
  StringSource source(input, chunks);
  StringSink out;
  StringSink err;
  const int status = run_filter(static_cast<int>(args.size()), args.data(), source, out, err);
  return {out.text(), err.text(), status};
}

// A printable form of a string for failure messages: control and high bytes as \xNN.
inline std::string printable(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f) {
      shown += ch;
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

}  // namespace zwvx::testing
