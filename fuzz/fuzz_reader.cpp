// The fast syllable reader against the recursive procedure, on arbitrary bytes.
//
// The first byte picks the settings (case splitting, archaic letters, the delimiter); the
// rest is one line, of up to the longest a line may be. A short line is read at every
// position with and without a required initial, in an order that the bytes also decide,
// and read forwards a word at a time from every position; a long one (its words may be
// deeper than the reader's recursion goes before it reads a word from its end backwards) at a few
// positions that the bytes pick. Where the recursive procedure would take too long, that
// position is left out. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "reader/syllable_reader.hpp"
#include "reference.hpp"
#include "syllable_adapter.hpp"

namespace {

constexpr std::size_t kShortLine = 48;
constexpr long kBudget = 20000;  // activations of the recursive procedure per reading

// Whether the recursive procedure reads at `p` what `fast` gave; true where it would take
// more than the budget.
bool agrees(const zwvx::Settings& settings, const std::string& line, int p, int required,
            const char* fast, int fast_consumed, int fast_vowel) {
  zwvx::reference::Reader slow_reader(settings, nullptr, kBudget);
  int consumed = 0;
  int vowel = 0;
  const char* slow = nullptr;
  try {
    slow = slow_reader.read_syllable(line.c_str() + p, static_cast<int>(line.size()) - p, consumed,
                                     vowel, required);
  } catch (const zwvx::reference::OverBudget&) {
    return true;
  }
  if ((fast == nullptr) != (slow == nullptr)) return false;
  return fast == nullptr ||
         (std::strcmp(fast, slow) == 0 && fast_consumed == consumed && fast_vowel == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > zwvx::kMaxLineLength + 1) return 0;
  zwvx::Settings settings;
  settings.case_split = data[0] & 1;
  settings.archaic_letters = (data[0] >> 1) & 1;
  static const char kDelimiters[] = {'-', 'x', 'k', ' ', 'a', 'n', 'g', '@'};
  settings.delimiter = kDelimiters[(data[0] >> 2) & 7];
  const bool backwards = (data[0] >> 5) & 1;
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int length = static_cast<int>(line.size());

  // The positions read: all of a short line, in an order; a few of a long one.
  std::vector<int> positions;
  if (line.size() <= kShortLine) {
    for (int k = 0; k <= length; ++k) positions.push_back(backwards ? length - k : k);
  } else {
    for (std::size_t i = 1; i < 17 && i < size; ++i) {
      positions.push_back(static_cast<int>((data[i] * 7919u + i * 104729u) % (line.size() + 1)));
    }
  }

  zwvx::DebugFlags debug;
  zwvx::NullSink sink;
  zwvx::OutputBuffer trace(sink);
  zwvx::SyllableReader reader(settings, debug, trace);
  zwvx::testing::SyllableAdapter adapter(reader);
  adapter.begin_line(line.c_str(), line.size());
  for (const int p : positions) {
    for (const int required : {0, 1}) {
      int consumed = 0;
      int vowel = 0;
      const char* fast =
          adapter.read_syllable(line.c_str() + p, length - p, consumed, vowel, required != 0);
      const std::string spelling = fast != nullptr ? fast : "";
      if (!agrees(settings, line, p, required, fast != nullptr ? spelling.c_str() : nullptr,
                  consumed, vowel)) {
        std::abort();
      }
    }
  }

  // A word read forwards gives the successive readings, wherever it gives any. It is read
  // so only without archaic letters (choose_fast_paths).
  zwvx::SyllableReader word_reader(settings, debug, trace);
  for (const int p : positions) {
    if (settings.archaic_letters != 0) break;
    if (p >= length) continue;
    word_reader.begin_line(line.c_str(), line.size());
    zwvx::Reading syllables[8];
    const int count = zwvx::testing::read_word(word_reader, p, syllables, 1 + (p + data[0]) % 8);
    int at = p;
    for (int i = 0; i < count; ++i) {
      char spelling[20];
      syllables[i].write_spelling(spelling);
      if (!agrees(settings, line, at, 0, spelling, syllables[i].consumed(), 1)) std::abort();
      at += syllables[i].consumed();
    }
  }
  return 0;
}
