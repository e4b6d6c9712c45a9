// Option texts, from the command line ("-opt" or "//opt") and from inline option lines
// ("//opt"), turned into changes of the settings.
//
// Keywords are matched as case-folded prefixes in a fixed order, with no test of what
// follows them ("annotate" is "an", "delimiter" is "delim" with the character 'i'); their
// parameters keep their case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/output_buffer.hpp"
#include "options/settings.hpp"

namespace zwvx {

enum class Keyword;

class OptionParser {
 public:
  // `messages` receives warnings and the string parameter trace (standard error).
  // "inzw" and "outzw" set the ZW state of `state`, whose line number the messages name.
  OptionParser(Settings& settings, RunState& state, DebugFlags& debug, OutputBuffer& messages);

  // Applies one option keyword with its parameter; `text` is what follows the "//" (or the
  // "-"). Returns false when no keyword matched, or for "nath" without its character, and
  // then changes nothing.
  bool parse_keyword(const char* text);

  // Applies one command-line option, the argument without its "-" or "//". Knows "?" (the
  // usage text), "silent" and "debug" with a level besides the keywords; anything else
  // ends the run.
  void parse_command_option(const char* text);

  // The consistency check of the sibling converters' options, once after the command line.
  void check_ks_options();

 private:
  // The effect of a keyword beyond its flags: its parameter at `rest`, or its marks.
  bool parse_parameter_keyword(Keyword keyword, const char* rest);
  bool read_character_parameter(const char* text, char& field, bool required);
  void read_string_parameter(Mark& field, const char* text, const char* name);

  Settings& settings_;
  RunState& state_;
  DebugFlags& debug_;
  OutputBuffer& messages_;
};

// Whether the option text begins with one of this program's own keywords or one of the
// keywords common to the family; in selective mode such option lines are dropped.
bool is_consumed_option(const char* text);

// The ZW state that the keyword at `text` (after an option line's "//") sets, where it sets
// one ("inzw", "outzw").
std::optional<bool> zw_state_set_by(const char* text);

// Whether the option text begins (case-folded) with one of the keywords of a null-ended list.
bool matches_any(const char* text, const char* const* list);

// The number of characters before the first NUL, space or tab.
std::size_t span_to_blank(const char* text);

// The usage text: the 17 strings of the usage table, in order.
std::string usage_text();

}  // namespace zwvx
