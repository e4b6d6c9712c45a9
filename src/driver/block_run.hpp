// A run on several jobs: the input cut into blocks of whole lines, each translated by a job
// of its own while the next are read, and the outputs written in input order, byte for byte
// what the serial run writes.
//
// What a line's translation depends on besides its bytes is the settings as they stand
// before it (translator.hpp). A first pass over each block, cheap and in input order, counts
// its lines and applies its option lines, and so knows every block's settings but one:
// `zw_active`, which the marks inside translated lines switch too. That one is guessed: a
// block starts as the block before it started, or as the last option line set it, or as the
// last block written ended. Text whose marks pair up within a line or a block always guesses
// right. A block whose guess turns out wrong when its turn to be written comes is translated
// again, on the writing thread, from the state the block before it really ended in, up to
// the first of the job's checkpoints (line ends along the block) where the two are in the
// same state, typically the first mark either meets; from there on the job's output holds.
// A wrong guess costs time and never a byte.
//
// Three kinds of thread share the work. The reading thread (the caller's) reads the input
// straight into the blocks, makes the first pass and hands each block over. The jobs
// translate. The writing thread writes the blocks in input order as they are done, and
// translates again where a guess was wrong. A ring of two blocks a job, and one being read,
// bounds the memory; the reader and the writer wait for each other only when it is full or
// empty, so a slow reader of standard output does not stop the reading, nor a slow writer
// of standard input the writing.
//
// The jobs start only when more input is ready than one block. Before every read that could
// wait, the lines read so far are translated and written, as the serial run does: the
// writing thread flushes whenever the next block is not yet done.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/line_reader.hpp"
#include "driver/progress.hpp"
#include "driver/translator.hpp"
#include "options/long_options.hpp"

namespace zwvx {

// The most jobs that an automatic choice takes (each holds a few MiB).
inline constexpr unsigned kMostAutomaticJobs = 64;
// The most bytes of text the blocks in flight hold in all, whatever the block size: large
// blocks take fewer slots than two a job (three at the least), so that the run's memory is
// bounded by the blocks' text and their output.
inline constexpr std::size_t kMostTextInFlight = std::size_t{256} << 20;

// The jobs an automatic choice takes on `processors`: one a processor, but one where there
// are more than two, left to the threads that read and write (on 15 processors, 200 MB of
// real text took 0.34 s on 14 jobs and 0.40 s on 15), at most kMostAutomaticJobs.
constexpr unsigned automatic_jobs(unsigned processors) {
  const unsigned jobs = processors > 2 ? processors - 1 : processors;
  return jobs < kMostAutomaticJobs ? jobs : kMostAutomaticJobs;
}
static_assert(automatic_jobs(1) == 1 && automatic_jobs(2) == 2 && automatic_jobs(15) == 14 &&
              automatic_jobs(200) == kMostAutomaticJobs);

// What a run on several jobs did, for the benchmarks.
struct BlockCounts {
  std::uint64_t blocks = 0;            // cut from the input
  std::uint64_t by_jobs = 0;           // of them, handed to the jobs
  std::uint64_t translated_again = 0;  // of those, whose guess of `zw_active` was wrong
  std::uint64_t bytes_again = 0;       // the bytes of their lines translated a second time
};

// Runs the rest of the input through `main` and `jobs` more translators (jobs >= 2): every
// line, with the settings `main` holds now; ends with `main` holding the settings after the
// last line, as a serial run over the same lines would (its line number counting the lines
// read). Throws ProgramExit where the serial run would end, after writing what it would have
// written by then.
// The jobs, the block size and the longest line are `choices`'. A line longer than the line
// buffer, which the limit takes, ends the block before it: every block in flight is written,
// and the line is translated in pieces on this thread, as the serial run translates it.
// `progress`, if any, is told of every block written.
void run_in_blocks(Translator& main, InputSource& input, const RunChoices& choices,
                   BlockCounts* counts = nullptr, Progress* progress = nullptr);

}  // namespace zwvx
