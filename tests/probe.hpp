// What only the tests and the benchmarks ask of a run: the writer's state between units, and
// counts of what a run did. Nothing of the program includes this file; the classes it looks
// into name it as a friend, and hold a counter only where a probe has handed one over.
#pragma once

#include <cstddef>

#include "driver/block_run.hpp"
#include "driver/filter.hpp"
#include "reader/word_cache.hpp"
#include "writer/output_writer.hpp"

namespace zwvx::testing {

class Probe {
 public:
  // The writer's state between units.
  static bool in_bracket(const OutputWriter& writer) { return writer.state_.in_bracket(); }
  static std::size_t out_column(const OutputWriter& writer) { return writer.state_.column; }

  // Has the lookups and hits of the word cache of the filter's own translator counted into
  // `counts` from now on (null: no longer).
  static void count_cache(Filter& filter, CacheCounts* counts) {
    filter.translator_.scanner_.word_loop_.cache_.counts_ = counts;
  }
  // Has what the filter's runs on several jobs do counted into `counts` (null: no longer).
  static void count_blocks(Filter& filter, BlockCounts* counts) { filter.block_counts_ = counts; }
};

}  // namespace zwvx::testing
