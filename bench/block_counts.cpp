// How a run on several jobs went on a file: how many blocks it cut, how many went to the
// jobs, and how many of those were translated a second time because the ZW state they were
// guessed to start in was wrong.
//
//     block_counts FILE [OPTION ...]      (the options of the program, --jobs among them)
#include <cstdio>
#include <string>

#include "driver/filter.hpp"
#include "filter_run.hpp"

int main(int argc, char** argv) {
  const std::string text =
      zwvx_bench::read_file_argument(argc, argv, "block_counts FILE [OPTION ...]");
  const zwvx_bench::FilterRun run(text, {}, argc, argv);
  const zwvx::BlockCounts& counts = run.block_counts;
  std::printf(
      "%s: %zu bytes, status %d: %llu blocks, %llu to the jobs, %llu translated again "
      "(%llu bytes of them)\n",
      argv[1], text.size(), run.status, static_cast<unsigned long long>(counts.blocks),
      static_cast<unsigned long long>(counts.by_jobs),
      static_cast<unsigned long long>(counts.translated_again),
      static_cast<unsigned long long>(counts.bytes_again));
  return 0;
}
