// A filter run in-process over a whole file, for the tools that report how a run went.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "driver/filter.hpp"
#include "driver/line_reader.hpp"
#include "tests/probe.hpp"

namespace zwvx_bench {

// The file that argv[1] names, whole; the program ends with its usage where there is none,
// and with a message where it cannot be read.
inline std::string read_file_argument(int argc, char** argv, const char* usage) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", usage);
    std::exit(2);
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    std::exit(2);
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// A filter run over `text` with `options` and then argv[2] on as the program's arguments,
// its output dropped: the filter, to ask how the run went, and the exit status.
struct FilterRun {
  FilterRun(const std::string& text, std::vector<const char*> options, int argc, char** argv) {
    options.insert(options.begin(), "zwvx");
    for (int i = 2; i < argc; ++i) options.push_back(argv[i]);
    zwvx::StringSource input(text);
    zwvx::testing::Probe::count_blocks(filter, &block_counts);
    try {
      filter.begin(static_cast<int>(options.size()), options.data());
      zwvx::testing::Probe::count_cache(filter, &cache_counts);  // of the notation chosen
      filter.run_lines(input);
      filter.end();
    } catch (const zwvx::ProgramExit& exit) {
      status = exit.status;
    }
  }

  zwvx::NullSink out;
  zwvx::NullSink err;
  zwvx::Filter filter{out, err};
  int status = 0;
  // What the run did: its blocks on several jobs, and its own translator's word cache.
  zwvx::BlockCounts block_counts;
  zwvx::CacheCounts cache_counts;
};

}  // namespace zwvx_bench
