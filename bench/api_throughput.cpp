// The library's translate on a whole file in memory, against the program on the same file:
// the median of the runs of each, interleaved, the program's standard output to /dev/null.
//
//     api_throughput FILE RUNS PROGRAM [OPTION ...]
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zwvx/zwvx.hpp"

namespace {

// The steady clock never runs backwards, so a change of the system time during a run cannot
// distort the duration.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the program on the file; returns the wall seconds.
double run_program(const char* program, const char* file, const std::vector<std::string>& options) {
  // The clock starts before the fork, so the program's time includes process creation, exec and
  // its own reading of the file, while the library is given text already in memory.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(file, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    // The array borrows the characters of `options`, which outlives the exec; execv needs the null
    // pointer at its end.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails; _exit keeps the child from flushing stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds_since(start);
}

// Sorts its own copy, so the caller's run order stays; for an even count it takes the upper middle
// value, as index 2 of 4.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: api_throughput FILE RUNS PROGRAM [OPTION ...]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  const int runs = std::atoi(argv[2]);
  const std::vector<std::string> options(argv + 4, argv + argc);

  // One converter serves all runs and is built outside the timing.
  zwvx::Converter converter(options);
  std::vector<double> library;
  std::vector<double> program;
  std::size_t output = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const zwvx::Result result = converter.translate(text);
    library.push_back(seconds_since(start));
    output = result.output.size();
    program.push_back(run_program(argv[3], argv[1], options));
  }
  const double megabytes = static_cast<double>(text.size()) / 1e6;
  std::printf("%s, %.0f MB (%zu bytes out), options:", argv[1], megabytes, output);
  for (const std::string& option : options) std::printf(" %s", option.c_str());
  // The ratio divides times the other way round to compare speeds: 100 MB in medians of 0.5 s and
  // 1 s gives 200, 100 and 2.000.
  std::printf(
      "\nlibrary translate %8.1f MB/s\nprogram           %8.1f MB/s\nlibrary/program   %8.3f\n",
      megabytes / median(library), megabytes / median(program), median(program) / median(library));
  return 0;
}
