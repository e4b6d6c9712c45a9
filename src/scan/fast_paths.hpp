// Which fast paths a line may take, decided in one place from one value of the settings.
//
// The scanner has a slow path that takes the rules in turn at every position, and fast
// paths that give the same bytes where the settings allow them: bytes classified once per
// setting (ByteKinds), words read forwards and written at the writer's cursor (the word
// loop), words and runs of capitals memoised in the word cache, and units written straight
// into the output buffer. Whether each may run depends on the settings alone, so it is
// decided by choose_fast_paths from ScanSettings, the part of the settings that reading
// and writing a line depend on, and nowhere else. Whatever a fast path remembers across
// lines (the word cache) is tied to the ScanSettings it was filled under.
//
// Invariant: two lines scanned under equal ScanSettings, from the same ZW state, give the
// same bytes, whatever came before them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "options/settings.hpp"

namespace zwvx {

// The settings that reading and writing a line depend on. Everything else in Settings is
// routing of whole lines (translate, pass_mode), the notation (fixed for a run: the scanner
// is compiled for it), or options that act only in the consistency check and the echo of
// the command line.
//
// The value is compared at every use of the word cache, so it is laid out without padding
// and compared as its bytes: 64 of them, two vector compares inline (at 68 the compiler
// calls memcmp). With unique object representations that is the memberwise ==, which
// compiles to a compare a field (on real text, 5% more instructions in all).
struct ScanSettings {
  std::uint32_t line_width = 0;
  std::uint32_t word_cache_ways = 0;  // 0: --no-word-cache, every word read afresh
  // The bytes the output buffer holds, fixed for a translator: the word loop writes many
  // syllables at a cursor before the buffer is flushed.
  std::uint32_t output_capacity = 0;
  Mark zw_on_mark{};
  Mark zw_off_mark{};
  std::uint8_t zw_on_length = 0;
  std::uint8_t zw_off_length = 0;
  char delimiter = '\0';
  char nath_prefix = '\0';
  bool case_split = false;
  bool archaic_letters = false;
  bool utf8 = false;
  bool hangul = false;
  bool output_enabled = false;
  bool traces_units = false;      // debug2: every unit is traced as the writer takes it
  bool traces_syllables = false;  // debug5: every reading is traced
  std::uint8_t spare = 0;         // zero, so that the value has no padding

  friend bool operator==(const ScanSettings& a, const ScanSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<ScanSettings>,
              "no padding: equal values are equal bytes");
static_assert(sizeof(ScanSettings) == 64, "compared inline, as two vectors of 32 bytes");

// Whether two settings hold the same options that reading depends on: the same bytes from
// line_width to zw_off_mark, where Settings keeps every field scan_settings_of reads. A
// cheap test at every line before the value is made.
inline constexpr std::size_t kScanFieldsStart = offsetof(Settings, line_width);
inline constexpr std::size_t kScanFieldsEnd = offsetof(Settings, zw_off_mark) + sizeof(Mark);
inline bool same_options(const Settings& a, const Settings& b) {
  // Two compares of 32 bytes that overlap cover them all, each inline, where one of 57
  // bytes is a call.
  constexpr std::size_t kLength = kScanFieldsEnd - kScanFieldsStart;
  static_assert(kLength >= 32 && kLength <= 64);
  const char* const x = reinterpret_cast<const char*>(&a) + kScanFieldsStart;
  const char* const y = reinterpret_cast<const char*>(&b) + kScanFieldsStart;
  return std::memcmp(x, y, 32) == 0 && std::memcmp(x + kLength - 32, y + kLength - 32, 32) == 0;
}

// Every field of Settings and DebugFlags is either copied here or named in the comment
// above as one that reading and writing do not depend on.
ScanSettings scan_settings_of(const Settings& settings, const DebugFlags& debug,
                              std::size_t output_capacity);

// What a byte at the scan position can begin, for the settings of the line. The
// commonest kinds take a short way through the rules: where they apply, the rules could
// give nothing else.
enum ByteKind : std::uint8_t {
  kTakeRules,  // the slow path: the rules in turn
  kPlainByte,  // a single character and nothing else
  kWord,       // a syllable, else the letter run
  kMark,       // the mark that switches the ZW state, of this one byte, and nothing else
};
using ByteKinds = std::array<std::uint8_t, 256>;

struct FastPaths {
  ByteKinds inside_kinds{};   // in ZW text
  ByteKinds outside_kinds{};  // between the marks
  // The writer need not trace units nor test whether output is on; the word loop writes
  // at its cursor.
  bool direct_writes = false;
  // A byte that is no letter fails as a syllable without a reading being tried.
  bool plain_non_letters = false;
  // A run of capitals that the capitals check found to split into syllables goes out as
  // those syllables at once: no other rule can begin inside it.
  bool checked_runs = false;
  // The words of a line are read forwards and written at the writer's cursor.
  bool word_loop = false;
  // The words and the runs of capitals are memoised in the word cache.
  bool word_cache = false;
  // In ZW output (--to=zw), the bytes before which a word's text stands alone, nothing of
  // it following: plain bytes in ZW text that end a run of syllable letters (is_boundary,
  // where "@" does not) and are no delimiter, which would be taken for the word's own.
  std::array<bool, 256> ends_zw_word{};
};

FastPaths choose_fast_paths(const ScanSettings& settings);

// The syllables that the word loop makes room for at once; a longer word is read syllable
// by syllable.
inline constexpr int kWordSyllables = 32;

}  // namespace zwvx
