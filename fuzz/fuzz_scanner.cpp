// The line scanner against the documented procedure, on arbitrary lines and settings.
//
// The first bytes pick the settings: a byte of flags (case splitting, archaic letters, the
// ZW state at the start, the unit trace, output off), the delimiter, the nath prefix, and
// the two marks, each a length from 0 to 3 and its bytes. The rest is text, cut into lines
// at line feeds, which both scanners read in turn into writers of their own, so that the
// ZW state and the writer's column carry from line to line as in a run. Their output, the
// unit trace and the ZW state must agree after every line; any difference aborts.
//
// A second byte of flags picks UTF-8 text, Hangul syllables, the line width and the size
// of the table of words met before. The documented procedure knows no UTF-8: with it on,
// the scanner is held against itself with its fast paths off (every unit through the
// writer's trace, every word read afresh), output and ZW state alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "options/settings.hpp"
#include "reference.hpp"
#include "tests/test_support.hpp"

namespace {

// The recursive reference reads a word that fails at its end in time exponential in its
// length: keep words short (a longer one is cut), and lines within the line limit.
constexpr std::size_t kLongestWord = 30;
constexpr std::size_t kLongestInput = 4096;

bool word_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '_' || c == '0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5 || size > kLongestInput) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto take = [&bytes] {
    const auto c = static_cast<unsigned char>(bytes.empty() ? 0 : bytes.front());
    if (!bytes.empty()) bytes.remove_prefix(1);
    return c;
  };
  zwvx::Settings settings;
  zwvx::RunState state;
  zwvx::DebugFlags debug;
  const unsigned flags = take();
  settings.case_split = flags & 1;
  settings.archaic_letters = (flags >> 1) & 1;
  state.zw_active = ((flags >> 2) & 1) == 0;
  debug.debug2 = (flags >> 3) & 1;
  settings.output_enabled = ((flags >> 4) & 1) == 0;
  // The option parser gives any byte but a NUL to the delimiter and the nath prefix.
  const auto character = [&take] {
    const unsigned char c = take();
    return static_cast<char>(c == 0 ? '-' : c);
  };
  settings.delimiter = character();
  settings.nath_prefix = character();
  const auto mark = [&] {
    zwvx::Mark result{};
    const std::size_t length = take() % 4;
    for (std::size_t i = 0; i < length; ++i) result[i] = character();
    return result;
  };
  settings.zw_off_mark = mark();
  settings.zw_on_mark = mark();
  const unsigned more = take();
  settings.utf8 = more & 1;
  settings.hangul = (more >> 1) & 1;
  if (settings.hangul != 0) settings.utf8 = 1;
  static constexpr std::uint32_t kWidths[] = {72, 0, 10, 11, 40};
  settings.line_width = kWidths[(more >> 2) % 5];
  settings.word_cache_ways = (more >> 5) & 1 ? 4 : 64;

  std::string text(bytes);
  std::size_t run = 0;
  for (char& c : text) {
    run = word_letter(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run > kLongestWord) {
      c = ' ';
      run = 0;
    }
  }

  zwvx::testing::Pipeline fast;
  zwvx::testing::Pipeline slow;
  fast.settings = settings;
  fast.state = state;
  fast.debug = debug;
  slow.settings = settings;
  slow.state = state;
  slow.debug = debug;
  const bool against_itself = settings.utf8 != 0;
  if (against_itself) {
    slow.debug.debug2 = 1;
    slow.settings.word_cache = 0;
  }
  std::string_view rest = text;
  for (;;) {
    const std::size_t feed = rest.find('\n');
    const std::string line(rest.substr(0, feed));
    fast.scanner.scan_line(line.c_str(), line.size(), true);
    if (against_itself) {
      slow.scanner.scan_line(line.c_str(), line.size(), true);
    } else {
      zwvx::reference::scan_line(line.c_str(), static_cast<int>(line.size()), true, slow.settings,
                                 slow.state, slow.writer);
    }
    if (fast.take_output() != slow.take_output()) std::abort();
    const std::string fast_trace = fast.take_trace();
    const std::string slow_trace = slow.take_trace();
    if (!against_itself && fast_trace != slow_trace) std::abort();
    if (fast.state.zw_active != slow.state.zw_active) std::abort();
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  if (fast.finish() != slow.finish()) std::abort();
  return 0;
}
