// What only the tests and the benchmarks ask of a run: the writer's state between units, and
// counts of what a run did. Nothing of the program includes this file; the classes it looks
// into name it as a friend, and hold a counter only where a probe has handed one over.
#pragma once

#include <cstddef>

#include "driver/block_run.hpp"
#include "driver/filter.hpp"
#include "scan/word_cache.hpp"
#include "writer/output_writer.hpp"

namespace zwvx::testing {

class Probe {
 public:
  // The writer's state between units.
  template <typename N>
  static bool in_bracket(const OutputWriter<N>& writer) {
    return writer.state_.in_bracket();
  }
  template <typename N>
  static std::size_t out_column(const OutputWriter<N>& writer) {
    return writer.state_.column;
  }

  // Has the lookups and hits of the word cache of the filter's own translator counted into
  // `counts` from now on (null: no longer).
  static void count_cache(Filter& filter, CacheCounts* counts) {
    Engine& engine = filter.translator_.engine();
    count_cache_of<Vx>(engine, counts);
    count_cache_of<Hangul>(engine, counts);
    count_cache_of<Zw>(engine, counts);
  }
  // Has what the filter's runs on several jobs do counted into `counts` (null: no longer).
  static void count_blocks(Filter& filter, BlockCounts* counts) { filter.block_counts_ = counts; }

 private:
  template <typename N>
  static void count_cache_of(Engine& engine, CacheCounts* counts) {
    if (auto* const of = dynamic_cast<EngineFor<N>*>(&engine)) {
      of->scanner_.word_loop_.cache_.counts_ = counts;
    }
  }
};

}  // namespace zwvx::testing
