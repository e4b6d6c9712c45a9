// Writes a deterministic corpus of ZW text to standard output, for the benchmarks.
//
//   gen_corpus [--shape typical|vocabulary|word|failing|capitals|plain|hostile|short|escapes|
//                       pairs|prefixes|slashes|archaic] [--seed N] [--mb M]
//
// The shapes are described in corpus.hpp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "corpus.hpp"

// Builds the corpus line by line from one random engine and writes it in blocks, so the text
// depends only on shape, seed and size. The exit status is 2 for an unknown option and 1 for a
// failed write.
int main(int argc, char** argv) {
  std::string shape = "typical";
  std::uint64_t seed = 1;
  double megabytes = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--shape") == 0) {
      shape = argv[i + 1];
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--mb") == 0) {
      megabytes = std::strtod(argv[i + 1], nullptr);
    } else {
      std::fprintf(stderr, "usage: gen_corpus [--shape S] [--seed N] [--mb M]\n");
      return 2;
    }
  }
  const auto limit = static_cast<std::uint64_t>(megabytes * 1e6);
  std::mt19937_64 random(seed);
  std::string block;
  std::uint64_t written = 0;
  for (std::uint64_t n = 0; written < limit; ++n) {
    std::string line = zwvx_bench::corpus_line(shape, random, n);
    line += '\n';
    block += line;
    written += line.size();
    // Lines stay whole, so the output may pass the limit by part of its last line; the second
    // condition writes out the final, smaller block.
    if (block.size() > (1 << 20) || written >= limit) {
      if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size()) return 1;
      block.clear();
    }
  }
  // Data may still sit in stdio's buffer, so a write error can first show here.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
