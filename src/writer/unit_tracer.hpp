// The -debug2 trace: every unit of a translated line as the writer takes it, whether or not
// output is on. A syllable of the table is traced as "<spelling>", one the table lacks as
// "<#spelling>", a nathsori as "<*spelling>" ("<#spelling>" where its spelling is no
// syllable's of the table); everything else as its bytes.
#pragma once

#include <cstddef>

#include "common/output_buffer.hpp"
#include "hangul/reading.hpp"

namespace zwvx {

class UnitTracer {
 public:
  explicit UnitTracer(OutputBuffer& trace) : trace_(trace) {}

  void trace_syllable(Reading reading);
  void trace_nathsori(const char* spelling, std::size_t length);
  void trace_text(const char* text, std::size_t length);

 private:
  void trace_recognized(const char* open, const char* spelling, std::size_t length);

  OutputBuffer& trace_;
};

}  // namespace zwvx
