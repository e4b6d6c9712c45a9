#include "writer/output_writer.hpp"

#include <cassert>
#include <cstring>
#include <string_view>

#include "writer/lone_jamo_text.hpp"
#include "writer/syllable_table.hpp"

namespace zwvx {

OutputWriter::OutputWriter(const Settings& settings, const DebugFlags& debug, OutputBuffer& out,
                           OutputBuffer& trace)
    : settings_(settings), debug_(debug), out_(out), trace_(trace) {}

void OutputWriter::output_unit(const char* unit, std::size_t length, bool recognized,
                               bool vowel_found, bool translate, std::int16_t index) {
  const bool enabled = settings_.output_enabled != 0;
  if (enabled && (unit == nullptr || !translate)) {
    write_output(false, unit, length, -1, false, false);  // not traced
    return;
  }
  if (recognized) {
    // Looked up whether or not output is enabled: the trace shows what was found.
    if (index == kLookUp) index = find_syllable(unit);
    if (debug_.debug2) {
      const char* open = index < 0 ? "<#" : vowel_found ? "<" : "<*";
      trace_.append(open);
      trace_.append(std::string_view(unit, length));
      trace_.append('>');
    }
    if (enabled) {
      if (vowel_found) {
        write_output(true, unit, length, index, true, true);
      } else {
        // A nathsori's index serves the trace only.
        write_output(true, unit, length, -1, false, true);
      }
    }
    return;
  }
  if (debug_.debug2 && unit != nullptr) trace_.append(std::string_view(unit, length));
  if (enabled) write_output(false, unit, length, -1, false, true);
}

void OutputWriter::write_output(bool recognized, const char* unit, std::size_t length,
                                std::int16_t index, bool spelled, bool translate) {
  const bool room = out_.reserve(length + kMostMarks);
  assert(room);
  (void)room;
  const auto column = [&] { return static_cast<std::size_t>(out_column_); };
  const auto add = [&](std::size_t n) {
    out_column_ = static_cast<std::uint16_t>(out_column_ + n);
  };
  const auto close_bracket = [&] {
    if (in_bracket_) {
      out_.put(']');
      add(1);
      in_bracket_ = 0;
    }
  };

  if (unit == nullptr) {  // end of input: close the bracket, nothing else changes
    if (in_bracket_) out_.put(']');
    return;
  }
  if (!translate) {  // copied whole, with no width test
    if (in_bracket_) out_.put(']');
    in_bracket_ = 0;
    out_.put(std::string_view(unit, length));
    out_column_ = 0;
    return;
  }
  if (recognized && index >= 0) {  // a syllable of the table, in the open bracket
    const JamoParts parts = jamo_parts(index);
    write_syllable(vx_initial_vowel(parts.initial * 21 + parts.vowel), vx_final_piece(parts.final),
                   length);
    return;
  }
  if (recognized && spelled) {  // a syllable the table lacks: in a bracket of its own
    write_spelled_syllable(unit, length);
    return;
  }
  if (recognized) {  // a nathsori: in a bracket of its own
    close_bracket();
    // The test counts the unit and its two brackets only, whatever is written between them.
    if (column() + length + 2 > kLineWidth) {
      out_.put("\\\n");
      out_column_ = 0;
    }
    out_.put('[');
    add(1);
    if (const char* text = lone_jamo_text(unit)) {
      out_.put(text);
      add(std::strlen(text));
    } else {
      out_.put(settings_.nath_prefix);
      out_.put(std::string_view(unit, length));
      add(length + 1);
    }
    out_.put(']');
    add(1);
    return;
  }
  if (length == 1 && unit[0] != '\n') {  // most plain units: a blank, a mark of punctuation
    write_plain_byte(unit[0]);
    return;
  }
  if (length == 1 && unit[0] == '\n') {  // the line end
    write_line_end();
    return;
  }
  close_bracket();  // plain text
  if (length > 0 && unit[0] == '\n') {
    out_.put(std::string_view(unit, length));
    out_column_ = 0;
    return;
  }
  if (column() + length > kLineWidth) {
    out_.put("\\\n");
    out_column_ = 0;
  }
  out_.put(std::string_view(unit, length));
  add(length);
}

}  // namespace zwvx
