// The fast syllable reader against the recursive procedure, on arbitrary bytes.
//
// The first byte picks the settings (case splitting, archaic letters, the delimiter); the
// rest is one line, read at every position with and without a required initial, in an order
// that the bytes also decide, and read forwards a word at a time from every position. Any
// difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/output_buffer.hpp"
#include "reader/syllable_reader.hpp"
#include "reference.hpp"
#include "syllable_adapter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The recursive procedure is exponential in the word's length: keep lines short.
  if (size < 1 || size > 48) return 0;
  zwvx::Settings settings;
  settings.case_split = data[0] & 1;
  settings.archaic_letters = (data[0] >> 1) & 1;
  static const char kDelimiters[] = {'-', 'x', 'k', ' ', 'a', 'n', 'g', '@'};
  settings.delimiter = kDelimiters[(data[0] >> 2) & 7];
  const bool backwards = (data[0] >> 5) & 1;
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);

  zwvx::DebugFlags debug;
  zwvx::NullSink sink;
  zwvx::OutputBuffer trace(sink);
  zwvx::SyllableReader reader(settings, debug, trace);
  zwvx::testing::SyllableAdapter adapter(reader);
  reader.begin_line(line.c_str(), line.size());
  const int length = static_cast<int>(line.size());
  for (int k = 0; k <= length; ++k) {
    const int p = backwards ? length - k : k;
    for (const int required : {0, 1}) {
      int fast_consumed = 0;
      int fast_vowel = 0;
      int slow_consumed = 0;
      int slow_vowel = 0;
      const char* fast = adapter.read_syllable(line.c_str() + p, length - p, fast_consumed,
                                               fast_vowel, required != 0);
      zwvx::reference::Reader slow_reader(settings);
      const char* slow = slow_reader.read_syllable(line.c_str() + p, length - p, slow_consumed,
                                                   slow_vowel, required);
      if ((fast == nullptr) != (slow == nullptr)) std::abort();
      if (fast != nullptr &&
          (std::strcmp(fast, slow) != 0 || fast_consumed != slow_consumed || fast_vowel != 1)) {
        std::abort();
      }
    }
  }

  // A word read forwards gives the successive readings, wherever it gives any.
  zwvx::SyllableReader word_reader(settings, debug, trace);
  for (int p = 0; p < length; ++p) {
    word_reader.begin_line(line.c_str(), line.size());
    zwvx::Reading syllables[8];
    const int count = zwvx::testing::read_word(word_reader, p, syllables, 1 + (p + data[0]) % 8);
    int at = p;
    for (int i = 0; i < count; ++i) {
      int consumed = 0;
      int vowel_found = 0;
      zwvx::reference::Reader slow_reader(settings);
      const char* slow =
          slow_reader.read_syllable(line.c_str() + at, length - at, consumed, vowel_found, 0);
      char spelling[20];
      syllables[i].write_spelling(spelling);
      if (slow == nullptr || std::strcmp(spelling, slow) != 0) std::abort();
      if (syllables[i].consumed() != consumed) std::abort();
      at += consumed;
    }
  }
  return 0;
}
