/*
 * Matches an option's text against a keyword table and applies the result in two steps: rows of a
 * flag table first, then a switch for marks, routing, the ZW state and parameters. The
 * command-line entry tries the keywords before its own few words and ends the run on anything
 * else, while a caller of the keyword entry gets false and decides for itself. The cross-check of
 * the sibling options relies on flags collected earlier, so it belongs after the last command-line
 * option. The free functions answer questions about a text with the same prefix matching and
 * change nothing.
 */
#include "options/option_parser.hpp"

#include <cinttypes>
#include <cstring>

#include "common/program_exit.hpp"
#include "common/text.hpp"

namespace zwvx {

// The header declares this type without its enumerators, so they can be used only here. A new
// keyword needs a row in kKeywords and then rows in kFlagEffects, a case in
// parse_parameter_keyword(), or both; without either it is accepted and has no effect.
enum class Keyword {
  kKw,
  kJh,
  kAn,
  kKh,
  kCapon,
  kCapoff,
  kJnew,
  kDump,
  kQ,
  kJold,
  kVtrig,
  kNtrig,
  kVvoice,
  kNvoice,
  kNorm,
  kSeox,
  kDosv,
  kNotra,
  kTrans,
  kInzw,
  kOutzw,
  kOptrm,
  kOptdft,
  kOptthru,
  kDelim,
  kNath,
  kZwon,
  kZwoff,
  kKson,
  kKsoff,
};

namespace {

// No name in the table is a prefix of another, so a text matches one entry at most. A new name
// that begins with an existing one would have to stand before it, or the shorter would take its
// texts.
struct KeywordEntry {
  const char* name;
  Keyword keyword;
};

// Tried in this order, the first prefix match deciding: "capon" before "capoff" and "zwon"
// before "zwoff" is harmless, since neither is a prefix of the other.
// clang-format off
constexpr KeywordEntry kKeywords[] = {
  {"kw",      Keyword::kKw},      {"jh",     Keyword::kJh},     {"an",     Keyword::kAn},
  {"kh",      Keyword::kKh},      {"capon",  Keyword::kCapon},  {"capoff", Keyword::kCapoff},
  {"jnew",    Keyword::kJnew},    {"dump",   Keyword::kDump},   {"q",      Keyword::kQ},
  {"jold",    Keyword::kJold},    {"vtrig",  Keyword::kVtrig},  {"ntrig",  Keyword::kNtrig},
  {"vvoice",  Keyword::kVvoice},  {"nvoice", Keyword::kNvoice}, {"norm",   Keyword::kNorm},
  {"seox",    Keyword::kSeox},    {"dosv",   Keyword::kDosv},   {"notra",  Keyword::kNotra},
  {"trans",   Keyword::kTrans},   {"inzw",   Keyword::kInzw},   {"outzw",  Keyword::kOutzw},
  {"optrm",   Keyword::kOptrm},   {"optdft", Keyword::kOptdft}, {"optthru", Keyword::kOptthru},
  {"delim",   Keyword::kDelim},   {"nath",   Keyword::kNath},   {"zwon",   Keyword::kZwon},
  {"zwoff",   Keyword::kZwoff},   {"kson",   Keyword::kKson},   {"ksoff",  Keyword::kKsoff},
};
// clang-format on

// This program's own keywords, and those common to the converters of the family.
constexpr const char* kOwnKeywords[] = {"delim", "capon", "capoff", "nath", "zwon",
                                        "zwoff", "inzw",  "outzw",  nullptr};
// "optdft" is listed, but "optrm" and "optthru" are in neither list, so is_consumed_option() gives
// false for them, as it does for the sibling options such as "kw" and "jh".
constexpr const char* kCommonKeywords[] = {"vvoice", "nvoice", "norm", "trans", "notra",
                                           "optdft", "dump",   "q",    nullptr};

// clang-format off
constexpr const char* kUsage[] = {
  "ZWVX .. ZW to VX translator - ",
  "ed 1.41, 1996/6",
  "\n",
  "options ( -opt and //opt are equivalent in command line ):\n",
  "      //?                help and exit.\n",
  "\n",
  "      //inzw             ZW-roman translation On.        default\n",
  "      //outzw            ZW-roman translation Off.\n",
  "      //zwon[=]<string>  specify 'ZW-on' mark.           default \"]\"\n",
  "      //zwoff[=]<string> specify 'ZW-off' mark.          default \"[\"\n",
  "      //delim[=]<C>      use <C> for roman delimiter.    default '-'\n",
  "      //capon            take UpperCase as delimitor.    default\n",
  "      //capoff           ignore Case.\n",
  "      //nath[=]<C>       use <C> for nathsori prefix     default '*'\n",
  "\n",
  "      //optthru          //option passed thru to output. default\n",
  "      //optrm            //option removed from output\n",
  nullptr,
};
// clang-format on

// The debug level after "debug": blanks, a sign and decimal digits, as the C library's
// conversion reads them; no digits give 0. Saturates instead of overflowing, so that any
// number out of 1 to 5, however long, stays out of range.
long debug_level(const char* text) {
  while (is_c_space(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  // One sign at most is taken: "+-3" stops at the second sign and gives 0.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Once above 5 the value is held at 6, and 6 * 10 + 9 = 69 is held at 6 again. So "10" gives
    // 6, while "003" gives 3. Text after the digits is ignored: "3x" gives 3.
    value = value * 10 + (*text - '0');
    if (value > 5) value = 6;
  }
  return negative ? -value : value;
}

}  // namespace

// Only references are kept, so all four objects must outlive the parser.
OptionParser::OptionParser(Settings& settings, RunState& state, DebugFlags& debug,
                           OutputBuffer& messages)
    : settings_(settings), state_(state), debug_(debug), messages_(messages) {}

namespace {

// The first keyword of the table that prefixes `text`, and its `length`; null where none.
const KeywordEntry* find_keyword(const char* text, std::size_t& length) {
  // `length` is written at every try, so it is 0 when null is returned. The entry returned belongs
  // to the constant table and stays valid.
  for (const KeywordEntry& candidate : kKeywords) {
    length = match_prefix(candidate.name, text, false);
    if (length != 0) return &candidate;
  }
  return nullptr;
}

}  // namespace

// Uses the same lookup as parse_keyword(), so both agree on which keyword a text holds, but it
// leaves the run's state alone. A keyword that does not concern the ZW state gives no value, just
// like a text without a keyword.
std::optional<bool> zw_state_set_by(const char* text) {
  std::size_t length = 0;
  const KeywordEntry* const entry = find_keyword(text, length);
  if (entry == nullptr) return std::nullopt;
  if (entry->keyword == Keyword::kInzw) return true;
  if (entry->keyword == Keyword::kOutzw) return false;
  return std::nullopt;
}

namespace {

// What the keywords without a parameter set: a one-byte field of the settings to a value,
// a row each, in the keywords' order (a keyword of two effects has two rows).
struct FlagEffect {
  Keyword keyword;
  // The member pointer admits only one-byte fields. `pass_mode`, the marks and the ZW state have
  // other types or another owner, and are set in parse_parameter_keyword().
  std::uint8_t Settings::*field;
  std::uint8_t value;
};
// clang-format off
constexpr FlagEffect kFlagEffects[] = {
  {Keyword::kKw,     &Settings::kw_flag,          1},
  {Keyword::kJh,     &Settings::jh_flag,          1},
  {Keyword::kAn,     &Settings::an_flag,          1},
  {Keyword::kKh,     &Settings::kh_flag,          1},
  {Keyword::kCapon,  &Settings::case_split,       1},
  {Keyword::kCapon,  &Settings::case_split_given, 1},
  {Keyword::kCapoff, &Settings::case_split,       0},
  {Keyword::kCapoff, &Settings::case_split_given, 1},
  {Keyword::kJnew,   &Settings::jnew_flag,        1},
  {Keyword::kDump,   &Settings::dump_flag,        1},
  {Keyword::kQ,      &Settings::quiet,            1},
  {Keyword::kJold,   &Settings::jnew_flag,        0},
  {Keyword::kVtrig,  &Settings::trig_flag,        1},
  {Keyword::kNtrig,  &Settings::trig_flag,        0},
  {Keyword::kVvoice, &Settings::voice_flag,       1},
  {Keyword::kNvoice, &Settings::voice_flag,       0},
  {Keyword::kNorm,   &Settings::norm_flag,        1},
  {Keyword::kSeox,   &Settings::archaic_letters,  1},
  {Keyword::kSeox,   &Settings::archaic_given,    1},
  {Keyword::kDosv,   &Settings::dosv_flag,        1},
  {Keyword::kNotra,  &Settings::translate,        0},
  {Keyword::kTrans,  &Settings::translate,        1},
};
// clang-format on

}  // namespace

bool OptionParser::parse_keyword(const char* text) {
  std::size_t length = 0;
  const KeywordEntry* const entry = find_keyword(text, length);
  if (entry == nullptr) return false;
  // The loop runs through the whole table without stopping at a match, since "capon", "capoff" and
  // "seox" have two rows each: the value and the record that it was given.
  for (const FlagEffect& effect : kFlagEffects) {
    if (effect.keyword == entry->keyword) settings_.*effect.field = effect.value;
  }
  // For "delim=-" `length` is 5 and the rest is "=-". Only "nath" can still give false here, and
  // it has no flag rows, so a false result leaves the settings as they were.
  return parse_parameter_keyword(entry->keyword, text + length);
}

bool OptionParser::parse_parameter_keyword(Keyword keyword, const char* rest) {
  Settings& s = settings_;
  switch (keyword) {
    case Keyword::kAn:
      // The flag of "an" is already set by the table; this adds its pair of marks. "kh", "kson"
      // and "ksoff" write the same fields, so the option read last decides.
      s.ks_on_mark = make_mark("[:");
      s.ks_off_mark = make_mark(":]");
      break;
    case Keyword::kKh:
      s.ks_on_mark = make_mark("{");
      s.ks_off_mark = make_mark("}");
      break;
    case Keyword::kInzw:
      // This goes to the run's state, not to the settings, because the marks in the text switch it
      // as well.
      state_.zw_active = 1;
      break;
    case Keyword::kOutzw:
      state_.zw_active = 0;
      break;
    case Keyword::kOptrm:
      s.pass_mode = kPassRemove;
      break;
    case Keyword::kOptdft:
      s.pass_mode = kPassSelective;
      break;
    case Keyword::kOptthru:
      s.pass_mode = kPassAll;
      break;
    case Keyword::kDelim:
      return read_character_parameter(rest, s.delimiter, false);
    case Keyword::kNath:
      return read_character_parameter(rest, s.nath_prefix, true);
    case Keyword::kZwon:
      read_string_parameter(s.zw_on_mark, rest, "opt zwon");
      break;
    case Keyword::kZwoff:
      read_string_parameter(s.zw_off_mark, rest, "opt zwoff");
      break;
    case Keyword::kKson:
      read_string_parameter(s.ks_on_mark, rest, "opt kson");
      // Recorded even when the parameter is missing and the mark becomes empty.
      s.ks_on_given = 1;
      break;
    case Keyword::kKsoff:
      read_string_parameter(s.ks_off_mark, rest, "opt ksoff");
      s.ks_off_given = 1;
      break;
    default:  // a flag's keyword: its effects are set
      break;
  }
  return true;
}

// 'delim -', 'delim=-', 'delim = -' and 'delim-' all give "-". Without a character
// "delim" takes a space and "nath" (`required`) changes nothing.
bool OptionParser::read_character_parameter(const char* text, char& field, bool required) {
  const char* p = skip_blanks(text);
  // Only the first "=" is a separator: "delim==" gives '='. What follows the character is ignored,
  // so "delim -abc" gives '-'.
  if (p != nullptr && *p == '=') p = skip_blanks(p + 1);
  if (p == nullptr) {
    if (required) return false;
    field = ' ';
    return true;
  }
  field = *p;
  return true;
}

// For "zwon = <<" the rest is " = <<": the blank and the "=" are skipped, the value starts at
// "<<", and 2 characters are copied. The value ends at the first blank, so a mark cannot contain
// one. Without a value the mark becomes empty.
void OptionParser::read_string_parameter(Mark& field, const char* text, const char* name) {
  // Blanks before an "=" are skipped, and so are blanks after it.
  const char* p = skip_blanks(text);
  // Going back to the start keeps `p` a valid string, which the next line reads.
  if (p == nullptr) p = text;
  if (*p == '=') ++p;
  const char* value = skip_blanks(p);
  if (value == nullptr) {
    field[0] = '\0';
  } else {
    const std::size_t length = span_to_blank(value);
    // A mark has 20 bytes, so 19 characters and the NUL are the most that fit. The run must end
    // here, before the copy below.
    if (length >= field.size()) {
      fatal(1, "line #%05" PRId64 ", parameter too long: \"//%s %s.. \"\n", state_.line_number,
            name, p);
    }
    std::memcpy(field.data(), value, length);
    field[length] = '\0';
  }
  // The trace appears only for parameters read after the debug flag was set.
  if (debug_.debug3) {
    messages_.append("debug3: //");
    messages_.append(name);
    messages_.append(": ");
    messages_.append(field.data());
    messages_.append('\n');
  }
}

void OptionParser::parse_command_option(const char* text) {
  if (*text == '\0') return;
  if (*text == '?') {
    throw ProgramExit{0, usage_text(), ProgramExit::Stream::kStandardError};
  }
  // "nath" without its character also gives false and, matching nothing below, ends as an unknown
  // option. Keywords match as prefixes, so "quiet" is taken as "q", whereas "silent" must match
  // whole and in lower case.
  if (parse_keyword(text)) return;
  if (std::strcmp(text, "silent") == 0) {
    settings_.output_enabled = 0;
    return;
  }
  if (std::strncmp(text, "debug", 5) == 0) {
    // "debug" without digits gives level 0, which is refused like 6 or -1.
    switch (debug_level(text + 5)) {
      case 1:
        debug_.debug1 = 1;
        return;
      case 2:
        debug_.debug2 = 1;
        return;
      case 3:
        debug_.debug3 = 1;
        return;
      case 4:
        debug_.debug4 = 1;
        return;
      case 5:
        debug_.debug5 = 1;
        return;
      default:
        fatal(1, "-%s opt out of range\n", text);  // "-" even after "//"
    }
  }
  fatal(1, "unknown or illegal option \"%s\"\n", text);
}

// Looks at the flags together, so it does not matter in which order the options came. "an" is
// tested before "kh": with both given and neither "kw" nor "jh", only `kw_flag` is set, and the
// conflict refused above cannot arise. `quiet` silences the message, not the change.
void OptionParser::check_ks_options() {
  Settings& s = settings_;
  if (s.kw_flag && s.jh_flag) fatal(1, "MUVO/TELB: cannot accept both //kw AND //jh\n");
  if (s.an_flag && !s.kw_flag && !s.jh_flag) {
    s.kw_flag = 1;
    if (!s.quiet) messages_.append("MUVO/TELB: //kw is auto-set for //an\n");
    return;
  }
  if (s.kh_flag && !s.kw_flag && !s.jh_flag) {
    s.jh_flag = 1;
    if (!s.quiet) messages_.append("MUVO/TELB: //jh is auto-set for //kh \n");
  }
}

// The list must end with a null pointer, the only thing that stops the loop; a list with nothing
// before it gives false.
bool matches_any(const char* text, const char* const* list) {
  for (; *list != nullptr; ++list) {
    if (match_prefix(*list, text, false) != 0) return true;
  }
  return false;
}

bool is_consumed_option(const char* text) {
  return matches_any(text, kOwnKeywords) || matches_any(text, kCommonKeywords);
}

// The result is 0 for an empty text or one that starts with a blank, so read_string_parameter()
// skips blanks first. "ab cd" gives 2.
std::size_t span_to_blank(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0' && !is_blank(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

// Each call builds a new string. "?" sends it to standard error as it is, while --help appends the
// long options and uses standard output.
std::string usage_text() {
  std::string text;
  for (const char* const* line = kUsage; *line != nullptr; ++line) text += *line;
  return text;
}

}  // namespace zwvx
