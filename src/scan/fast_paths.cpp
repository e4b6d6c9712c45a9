#include "scan/fast_paths.hpp"

#include <cstddef>
#include <type_traits>

#include "common/field_count.hpp"
#include "common/text.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// A field added to Settings or DebugFlags: copy it into ScanSettings below if reading or
// writing a line depends on it (then choose_fast_paths must say what it allows), or name it
// among the fields that they do not depend on, in fast_paths.hpp; then count it here.
static_assert(field_count<Settings>() == 32, "a new field of Settings: see scan_settings_of");
static_assert(field_count<DebugFlags>() == 5, "a new field of DebugFlags: see scan_settings_of");

// same_options compares the bytes from kScanFieldsStart to kScanFieldsEnd: every field
// read below lies there, and nothing else but the notation (fixed for a run), not even
// padding.
static_assert(std::is_standard_layout_v<Settings>);
template <typename Field>
constexpr bool in_scan_fields(std::size_t offset) {
  return offset >= kScanFieldsStart && offset + sizeof(Field) <= kScanFieldsEnd;
}
static_assert(in_scan_fields<char>(offsetof(Settings, delimiter)) &&
                  in_scan_fields<char>(offsetof(Settings, nath_prefix)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, case_split)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, archaic_letters)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, output_enabled)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, utf8)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, hangul)) &&
                  in_scan_fields<std::uint8_t>(offsetof(Settings, word_cache)) &&
                  in_scan_fields<std::uint32_t>(offsetof(Settings, line_width)) &&
                  in_scan_fields<std::uint32_t>(offsetof(Settings, word_cache_ways)) &&
                  in_scan_fields<Mark>(offsetof(Settings, zw_on_mark)) &&
                  in_scan_fields<Mark>(offsetof(Settings, zw_off_mark)),
              "a field that reading depends on lies outside the bytes same_options compares");
static_assert(kScanFieldsEnd - kScanFieldsStart == 2 * sizeof(std::uint32_t) + 9 + 2 * sizeof(Mark),
              "the fields same_options compares are side by side, without padding");

ScanSettings scan_settings_of(const Settings& settings, const DebugFlags& debug,
                              std::size_t output_capacity) {
  ScanSettings scan;
  scan.line_width = settings.line_width;
  scan.word_cache_ways = settings.word_cache != 0 ? settings.word_cache_ways : 0;
  scan.output_capacity = static_cast<std::uint32_t>(output_capacity);
  scan.zw_on_mark = settings.zw_on_mark;
  scan.zw_off_mark = settings.zw_off_mark;
  scan.zw_on_length = static_cast<std::uint8_t>(mark_length(settings.zw_on_mark));
  scan.zw_off_length = static_cast<std::uint8_t>(mark_length(settings.zw_off_mark));
  scan.delimiter = settings.delimiter;
  scan.nath_prefix = settings.nath_prefix;
  scan.case_split = settings.case_split != 0;
  scan.archaic_letters = settings.archaic_letters != 0;
  scan.utf8 = settings.utf8 != 0;
  scan.hangul = settings.hangul != 0;
  scan.output_enabled = settings.output_enabled != 0;
  // debug1 counts lines at the end of input, debug3 traces the options' string
  // parameters, debug4 is recorded only: none of them touches a line's units.
  scan.traces_units = debug.debug2 != 0;
  scan.traces_syllables = debug.debug5 != 0;
  return scan;
}

namespace {

constexpr unsigned char byte_of(char c) {
  return static_cast<unsigned char>(c);
}

void classify_bytes(const ScanSettings& s, FastPaths& paths) {
  const auto off_mark = byte_of(s.zw_off_mark[0]);
  const auto on_mark = byte_of(s.zw_on_mark[0]);
  const auto delimiter = byte_of(s.delimiter);
  const auto nath_prefix = byte_of(s.nath_prefix);
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    // A double-byte character (in UTF-8 text, a character of two bytes or more), a ks
    // escape, a mark (an empty one begins everywhere).
    const bool begins_character = s.utf8 ? c >= 0xC2 && c <= 0xF4 : is_lead_byte(c);
    const bool begins_any = begins_character || c == '<';
    const bool begins_on = begins_any || on_mark == '\0' || c == on_mark;
    paths.outside_kinds[i] = begins_on ? kTakeRules : kPlainByte;
    // Inside, also a nathsori, a word in capitals, and the letter-run end the delimiter
    // makes. A syllable may begin with a letter, and with archaic letters with "@" and
    // the other signs their spellings use. A delimiter that is none of these is a single
    // character where it is not consumed after a unit: a byte that is no letter begins no
    // syllable without archaic letters.
    const bool begins_off = begins_any || off_mark == '\0' || c == off_mark;
    const bool ends_run = c == delimiter && (is_letter(c) || s.archaic_letters);
    const bool special = begins_off || c == nath_prefix || ends_run ||
                         (s.case_split && is_upper(c)) ||
                         (s.archaic_letters && (c == '@' || c == '0' || c == '_'));
    paths.inside_kinds[i] = special ? kTakeRules : is_letter(c) ? kWord : kPlainByte;
    // "@", where nothing else begins with it, begins a syllable or is a single character,
    // as a letter that begins no syllable is: what scan_word reads.
    const bool begins_else = begins_off || c == nath_prefix || c == delimiter;
    if (s.archaic_letters && c == '@' && !begins_else) paths.inside_kinds[i] = kWord;
    // The trace of the syllable reader shows its reading at every other byte too.
    if (s.traces_syllables && paths.inside_kinds[i] == kPlainByte) {
      paths.inside_kinds[i] = kTakeRules;
    }
  }
  // A mark of one byte that begins no rule taken before the marks (no double-byte
  // character, no ks escape) is all that the rules give there: its byte switches the ZW
  // state. A letter is left to the rules, and UTF-8 text too, where a mark is looked for
  // before the character rule.
  if (!s.utf8) {
    const auto one_byte_mark = [](const Mark& mark, ByteKinds& kinds) {
      const auto c = byte_of(mark[0]);
      if (c != 0 && mark[1] == '\0' && c < 0x80 && c != '<' && !is_letter(c)) kinds[c] = kMark;
    };
    one_byte_mark(s.zw_off_mark, paths.inside_kinds);
    one_byte_mark(s.zw_on_mark, paths.outside_kinds);
  }
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    const bool ends_letters = c >= 0x80 || !is_letter(c) || (s.case_split && is_upper(c));
    paths.ends_zw_word[i] =
        paths.inside_kinds[i] == kPlainByte && c != delimiter && c != '@' && ends_letters;
  }
}

}  // namespace

FastPaths choose_fast_paths(const ScanSettings& s) {
  FastPaths paths;
  classify_bytes(s, paths);

  // The trace of the units (debug2) shows every unit as the writer takes it, and with
  // output off (silent) nothing is written: either way each unit goes through the
  // writer's entry points, one at a time.
  paths.direct_writes = s.output_enabled && !s.traces_units;

  // Archaic letters: "@", "0" and "_" begin spellings too, so a byte that is no letter may
  // begin a syllable. The syllable trace shows the failed reading there too.
  paths.plain_non_letters = !s.archaic_letters && !s.traces_syllables;

  // Inside a run of letters, only a ZW-off mark or a nath prefix that is a letter, or an
  // empty ZW-off mark (which begins everywhere), could begin a unit before the syllables.
  const bool no_rule_inside_words = s.zw_off_length > 0 && !is_letter(byte_of(s.zw_off_mark[0])) &&
                                    !is_letter(byte_of(s.nath_prefix));
  paths.checked_runs = no_rule_inside_words;

  // The word loop reads a word forwards, over the modern jamo alone: not with archaic
  // letters, whose readings may need the look-ahead's way back. The syllable trace shows
  // every reading that the rules try, which reading forwards does not make. It writes at
  // the writer's cursor, so only where units are written directly, into a buffer that
  // holds the syllables it makes room for at once. Every letter inside a word must be a
  // word's letter: no other rule may begin there.
  paths.word_loop = no_rule_inside_words && !s.archaic_letters && !s.traces_syllables &&
                    paths.direct_writes &&
                    s.output_capacity >= kWordSyllables * UnitRoom::kMostSyllableBytes;

  // A word is keyed by its letters up to the first byte that ends it. A delimiter that is a
  // letter may be taken into a jamo's spelling (with "a" the delimiter, "Wa" reads as
  // "wa"), so the reading would depend on more than the key. The cache serves the word
  // loop's words and, as the rules give them, the runs of capitals of its lines: it needs
  // the same readings forwards and the same keys (no archaic letters, no trace).
  paths.word_cache = paths.word_loop && s.word_cache_ways != 0 && !is_letter(byte_of(s.delimiter));
  return paths;
}

}  // namespace zwvx
