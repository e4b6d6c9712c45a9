// Micro-benchmarks of the hot operations, in bytes per second of input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "corpus.hpp"
#include "driver/filter.hpp"
#include "hangul/syllables.hpp"
#include "reader/syllable_reader.hpp"
#include "reference.hpp"
#include "syllable_adapter.hpp"
#include "writer/output_writer.hpp"

namespace {

using zwvx_bench::make_corpus;
using zwvx_bench::repeated;

zwvx::Settings default_settings() {
  zwvx::Settings settings;
  settings.case_split = 1;
  return settings;
}

// Reads a line syllable by syllable as the scanner does: one call per syllable, each of
// which looks ahead to the end of the word.
void read_all(zwvx::SyllableReader& reader, const std::string& line) {
  zwvx::testing::SyllableAdapter adapter(reader);
  adapter.begin_line(line.c_str(), line.size());
  std::size_t p = 0;
  while (p < line.size()) {
    int consumed = 0;
    int vowel_found = 0;
    const char* spelling = adapter.read_syllable(
        line.c_str() + p, static_cast<int>(line.size() - p), consumed, vowel_found);
    benchmark::DoNotOptimize(spelling);
    if (spelling == nullptr) break;
    p += static_cast<std::size_t>(consumed);
  }
}

// Reads `line` again and again, syllable by syllable.
void read_line_repeatedly(benchmark::State& state, const std::string& line) {
  const zwvx::Settings settings = default_settings();
  zwvx::DebugFlags debug;
  zwvx::NullSink sink;
  zwvx::OutputBuffer trace(sink);
  zwvx::SyllableReader reader(settings, debug, trace);
  for (auto _ : state) read_all(reader, line);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_ReadSyllable_LongWord(benchmark::State& state) {
  read_line_repeatedly(state, repeated("hangug", static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_ReadSyllable_LongWord)->RangeMultiplier(4)->Range(64, 7998);

// 'kak' written again and again, then 'x': the word fails at its last letter, and every
// reading of it depends on all the letters after it.
void BM_ReadSyllable_FailingWord(benchmark::State& state) {
  read_line_repeatedly(state, repeated("kak", static_cast<std::size_t>(state.range(0)) - 1) + "x");
}
BENCHMARK(BM_ReadSyllable_FailingWord)->RangeMultiplier(4)->Range(64, 7998);

// The recursive procedure on the same shape, for comparison: its cost doubles with every
// syllable.
void BM_ReadSyllable_FailingWord_Recursive(benchmark::State& state) {
  const std::string line = repeated("kak", static_cast<std::size_t>(state.range(0)) * 3) + "x";
  const zwvx::Settings settings = default_settings();
  for (auto _ : state) {
    zwvx::reference::Reader reader(settings);
    int consumed = 0;
    int vowel_found = 0;
    benchmark::DoNotOptimize(reader.read_syllable(line.c_str(), static_cast<int>(line.size()),
                                                  consumed, vowel_found, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ReadSyllable_FailingWord_Recursive)->DenseRange(4, 16, 4);

// Lookups of every syllable and of as many spellings that are none.
std::vector<std::string> lookup_inputs() {
  std::vector<std::string> inputs;
  for (int i = 0; i < zwvx::kSyllableCount; ++i) {
    const std::string zw = zwvx::zw_spelling(static_cast<std::int16_t>(i));
    inputs.push_back(zw);
    inputs.push_back(zw + "k");
  }
  return inputs;
}

template <std::int16_t (*Find)(const char*)>
void BM_FindSyllable(benchmark::State& state) {
  const std::vector<std::string> inputs = lookup_inputs();
  std::size_t bytes = 0;
  for (const std::string& input : inputs) bytes += input.size();
  for (auto _ : state) {
    for (const std::string& input : inputs) benchmark::DoNotOptimize(Find(input.c_str()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FindSyllable<zwvx::find_syllable>)->Name("BM_FindSyllable");
BENCHMARK(BM_FindSyllable<zwvx::reference::find_syllable>)->Name("BM_FindSyllable_Scan");

// Words read forwards at once, as the scanner reads them: every word of typical text, read
// with read_word, and with read() where that leaves the word to it.
void BM_ReadWord_Typical(benchmark::State& state) {
  const std::string text = make_corpus("typical", 1, 1 << 20);
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t end = text.find('\n', p);
    lines.push_back(text.substr(p, end - p));
    p = end + 1;
  }
  const zwvx::Settings settings = default_settings();
  zwvx::DebugFlags debug;
  zwvx::NullSink sink;
  zwvx::OutputBuffer trace(sink);
  zwvx::SyllableReader reader(settings, debug, trace);
  zwvx::Reading syllables[32];
  for (auto _ : state) {
    for (const std::string& line : lines) {
      reader.begin_line(line.c_str(), line.size());
      for (std::size_t p = 0; p < line.size();) {
        const auto c = static_cast<unsigned char>(line[p]);
        if (!zwvx::is_letter(c)) {
          ++p;
          continue;
        }
        const int count = zwvx::testing::read_word(reader, static_cast<int>(p), syllables, 32);
        std::size_t consumed = 0;
        for (int i = 0; i < count; ++i)
          consumed += static_cast<std::size_t>(syllables[i].consumed());
        if (count == 0) {
          consumed = static_cast<std::size_t>(reader.read(static_cast<int>(p)).consumed());
        }
        benchmark::DoNotOptimize(syllables);
        p += std::max<std::size_t>(consumed, 1);
        while (p < line.size() && zwvx::is_letter(static_cast<unsigned char>(line[p]))) ++p;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadWord_Typical);

// The line scanner with the writer, on one shape of text, into a buffer that is dropped.
void BM_ScanLine(benchmark::State& state, const char* shape) {
  const std::string text = make_corpus(shape, 1, 1 << 20);
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t end = text.find('\n', p);
    lines.push_back(text.substr(p, end - p));
    p = end + 1;
  }
  zwvx::NullSink sink;
  zwvx::OutputBuffer out(sink);
  zwvx::OutputBuffer err(sink);
  zwvx::Settings settings = default_settings();
  zwvx::RunState run_state;
  zwvx::DebugFlags debug;
  zwvx::SyllableReader reader(settings, debug, err);
  zwvx::OutputWriter<zwvx::Vx> writer(settings, debug, out, err);
  zwvx::LineScanner<zwvx::Vx> scanner(settings, run_state, debug, reader, writer);
  for (auto _ : state) {
    for (const std::string& line : lines) scanner.scan_line(line.c_str(), line.size(), true);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ScanLine, typical, "typical");
BENCHMARK_CAPTURE(BM_ScanLine, word, "word");
BENCHMARK_CAPTURE(BM_ScanLine, failing, "failing");
BENCHMARK_CAPTURE(BM_ScanLine, capitals, "capitals");
BENCHMARK_CAPTURE(BM_ScanLine, plain, "plain");

// The writer alone: a line's worth of syllables, blanks and plain units, again and again.
void BM_WriteUnits(benchmark::State& state) {
  zwvx::NullSink sink;
  zwvx::OutputBuffer out(sink);
  zwvx::OutputBuffer err(sink);
  const zwvx::Settings settings = default_settings();
  zwvx::DebugFlags debug;
  zwvx::OutputWriter<zwvx::Vx> writer(settings, debug, out, err);
  const char* spellings[] = {"han", "kuk", "mal", "eul", "sseun", "ta"};
  std::vector<zwvx::Reading> syllables;
  for (const char* spelling : spellings) {
    syllables.push_back(zwvx::Reading::of_syllable(zwvx::find_syllable(spelling)));
  }
  std::size_t bytes = 0;
  writer.begin_line(false);
  for (auto _ : state) {
    for (int word = 0; word < 12; ++word) {
      for (const zwvx::Reading syllable : syllables) {
        writer.write_syllable(syllable);
        bytes += static_cast<std::size_t>(syllable.consumed());
      }
      writer.write_plain(" ", 1);
      ++bytes;
    }
    writer.end_line();
    ++bytes;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteUnits);

// The whole filter in-process, line reader and option lines included.
void BM_Filter(benchmark::State& state, const char* shape) {
  const std::string text = make_corpus(shape, 2, 4 << 20);
  const char* argv[] = {"zwvx"};
  for (auto _ : state) {
    zwvx::StringSource source(text);
    zwvx::NullSink out;
    zwvx::NullSink err;
    benchmark::DoNotOptimize(zwvx::run_filter(1, argv, source, out, err));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_Filter, typical, "typical")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, hostile, "hostile")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
