/*
 * Appends each unit to the trace as its bytes, putting a recognized one in angle brackets behind a
 * mark that tells how its lookup in the syllable table came out.
 */
#include "writer/unit_tracer.hpp"

#include <string_view>

#include "hangul/syllables.hpp"

namespace zwvx {

void UnitTracer::trace_syllable(Reading reading) {
  char spelling[20];
  const std::size_t length = reading.write_spelling(spelling);
  trace_recognized(reading.syllable_index() < 0 ? "<#" : "<", spelling, length);
}

// The spelling must end with a NUL besides carrying its length, since find_syllable reads up to
// the NUL.
void UnitTracer::trace_nathsori(const char* spelling, std::size_t length) {
  // Looked up for the trace alone: a nathsori is written by its spelling.
  trace_recognized(find_syllable(spelling) < 0 ? "<#" : "<*", spelling, length);
}

void UnitTracer::trace_text(const char* text, std::size_t length) {
  trace_.append(std::string_view(text, length));
}

void UnitTracer::trace_recognized(const char* open, const char* spelling, std::size_t length) {
  trace_.append(open);
  trace_.append(std::string_view(spelling, length));
  trace_.append('>');
}

}  // namespace zwvx
