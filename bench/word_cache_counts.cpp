// How the word cache went on a file, on one job: how many words were looked up and how
// many of them hit, with the share of the text's words that were looked up at all (the
// cache rests while few hit).
//
//     word_cache_counts FILE [OPTION ...]      (the options of the program)
#include <cstdio>
#include <string>

#include "common/text.hpp"
#include "driver/filter.hpp"
#include "filter_run.hpp"

int main(int argc, char** argv) {
  const std::string text =
      zwvx_bench::read_file_argument(argc, argv, "word_cache_counts FILE [OPTION ...]");
  zwvx_bench::FilterRun run(text, {"--jobs=1"}, argc, argv);
  // The runs of lower-case letters, as a measure of the words in the text.
  unsigned long long runs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z' &&
        (i == 0 || !zwvx::is_letter(static_cast<unsigned char>(text[i - 1])))) {
      ++runs;
    }
  }
  const auto lookups = static_cast<unsigned long long>(run.cache_counts.lookups);
  const auto hits = static_cast<unsigned long long>(run.cache_counts.hits);
  std::printf(
      "%s: %zu bytes, status %d: %llu words, %llu looked up (%.1f%%), %llu hit (%.1f%% of "
      "the lookups)\n",
      argv[1], text.size(), run.status, runs, lookups,
      runs != 0 ? 100.0 * static_cast<double>(lookups) / static_cast<double>(runs) : 0.0, hits,
      lookups != 0 ? 100.0 * static_cast<double>(hits) / static_cast<double>(lookups) : 0.0);
  return 0;
}
