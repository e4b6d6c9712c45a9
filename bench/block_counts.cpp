// How a run on several jobs went on a file: how many blocks it cut, how many went to the
// jobs, and how many of those were translated a second time because the ZW state they were
// guessed to start in was wrong.
//
//     block_counts FILE [OPTION ...]      (the options of the program, --jobs among them)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "driver/filter.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: block_counts FILE [OPTION ...]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "block_counts: cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();

  std::vector<const char*> args{"zwvx"};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  zwvx::StringSource input(text);
  zwvx::NullSink out;
  zwvx::NullSink err;
  zwvx::Filter filter(out, err);
  int status = 0;
  try {
    filter.run(static_cast<int>(args.size()), args.data(), input);
  } catch (const zwvx::ProgramExit& exit) {
    status = exit.status;
  }
  const zwvx::BlockCounts& counts = filter.block_counts();
  std::printf(
      "%s: %zu bytes, status %d: %llu blocks, %llu to the jobs, %llu translated again "
      "(%llu bytes of them)\n",
      argv[1], text.size(), status, static_cast<unsigned long long>(counts.blocks),
      static_cast<unsigned long long>(counts.by_jobs),
      static_cast<unsigned long long>(counts.translated_again),
      static_cast<unsigned long long>(counts.bytes_again));
  return 0;
}
