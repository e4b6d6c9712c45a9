// When the word cache (word_cache.hpp) is asked: its policy, apart from the table.
//
// Whether the cache pays is measured as the text goes by. A round of lookups in which too
// few hit makes the scanner pass over the text that follows without looking up, longer each
// time, so that text whose words rarely repeat pays next to nothing. And timed trials set
// it aside where it costs more than it saves, which hits alone do not show: on words of a
// large vocabulary drawn with a long tail, most lookups hit yet miss the processor's
// caches (measured: without the trials, such text took 1.15 times as long). The output is
// the same either way: only the time depends on the clock.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "scan/word_cache.hpp"

namespace zwvx {

class CachePolicy {
 public:
  // Lookups are counted in rounds; a round in which fewer than one in kLeastHits hit makes
  // the scanner pass over the next kRestBytes bytes of text or more without looking up. A
  // round is kRound lookups, or four a way in a smaller table, which fewer words fill.
  static constexpr std::uint32_t kRound = 1024;
  static_assert(4 * WordCache::kDefaultWays >= kRound);
  static constexpr std::uint32_t kLeastHits = 3;
  static constexpr std::uint64_t kRestBytes = 512 * 1024;
  // Each round in a row that does not pay doubles the rest, up to this many bytes.
  static constexpr std::uint64_t kLongestRest = 2 * 1024 * 1024;
  // The trials: after kFirstTrial bytes of text, kTrialStretches stretches of kStretchBytes,
  // without the cache and with it in turn, are timed. The cheaper per byte (the median of
  // its stretches; without the cache only where clearly cheaper) is kept for the next
  // kShortestPlan bytes, then tried again; a plan that a trial confirms is kept twice as
  // long, up to kLongestPlan with the cache and kLongestPlanWithout without it (the hit
  // rate, which shows where text changes, is not seen then).
  static constexpr std::uint64_t kFirstTrial = 1024 * 1024;
  static constexpr int kTrialStretches = 8;
  static constexpr std::uint64_t kStretchBytes = 16 * 1024;
  // The cache is set aside only where the text is cheaper without it by this factor: on
  // real text the first trials come before the table holds the common words, and find the
  // two within a few per cent of each other.
  static constexpr double kCheaperWithout = 0.95;
  static constexpr std::uint64_t kShortestPlan = 2 * 1024 * 1024;
  static constexpr std::uint64_t kLongestPlan = 64 * 1024 * 1024;
  static constexpr std::uint64_t kLongestPlanWithout = 8 * 1024 * 1024;

  // Whether words are to be looked up: not while the cache rests, nor while a trial
  // (below) times the text without it. A trial's stretches with the cache look up even
  // while it rests, or they would time the text without it twice.
  bool enabled_now() const { return planned_on_ && (resting_ == 0 || stretch_ >= 0); }
  // Counts a line of `bytes` bytes of text on the word cache's path, looked up or not.
  void count_line(std::size_t bytes) {
    resting_ -= std::min<std::uint64_t>(resting_, bytes);
    if (plan_left_ > bytes) {
      plan_left_ -= bytes;
      return;
    }
    next_stretch(bytes);
  }
  // The lookups and hits of a stretch, in a table of `ways` ways.
  void count_lookups(const CacheCounts& stretch, std::size_t ways) {
    lookups_ += static_cast<std::uint32_t>(stretch.lookups);
    hits_ += static_cast<std::uint32_t>(stretch.hits);
    const auto round = static_cast<std::uint32_t>(std::min<std::size_t>(kRound, 4 * ways));
    if (lookups_ < round) return;
    if (hits_ * std::uint64_t{kLeastHits} < lookups_) {
      resting_ = rest_;
      rest_ = std::min(2 * rest_, kLongestRest);
    } else {
      rest_ = kRestBytes;
    }
    lookups_ = 0;
    hits_ = 0;
  }

 private:
  // The end of a stretch of the plan: a trial begins, goes on or is decided.
  [[gnu::noinline]] void next_stretch(std::size_t bytes) {
    const auto now = std::chrono::steady_clock::now();
    // The line being counted begins the next stretch.
    if (stretch_ >= 0) {
      const std::uint64_t done = stretch_bytes_ - plan_left_;
      const std::chrono::duration<double, std::nano> took = now - stretch_start_;
      rates_[stretch_] = took.count() / static_cast<double>(std::max<std::uint64_t>(done, 1));
      ++stretch_;
    } else {
      stretch_ = 0;  // a trial begins
    }
    if (stretch_ < kTrialStretches) {
      planned_on_ = stretch_ % 2 == 1;  // without the cache first
      stretch_bytes_ = kStretchBytes;
      plan_left_ = kStretchBytes - std::min<std::uint64_t>(bytes, kStretchBytes);
      stretch_start_ = now;
      return;
    }
    const bool on = !(median_rate(0) < kCheaperWithout * median_rate(1));
    plan_ = on == planned_on_after_ ? std::min(2 * plan_, on ? kLongestPlan : kLongestPlanWithout)
                                    : kShortestPlan;
    planned_on_after_ = on;
    planned_on_ = on;
    stretch_bytes_ = plan_;
    plan_left_ = plan_ - std::min<std::uint64_t>(bytes, plan_);
    stretch_ = -1;
  }
  // The median time per byte of the trial's stretches without (0) or with (1) the cache.
  double median_rate(int with) const {
    std::array<double, kTrialStretches / 2> rates{};
    for (int i = 0; i < kTrialStretches / 2; ++i) rates[i] = rates_[2 * i + with];
    std::sort(rates.begin(), rates.end());
    return (rates[(rates.size() - 1) / 2] + rates[rates.size() / 2]) / 2;
  }

  std::uint32_t lookups_ = 0;
  std::uint32_t hits_ = 0;
  std::uint64_t resting_ = 0;        // bytes left to pass over
  std::uint64_t rest_ = kRestBytes;  // the next rest
  // The plan of trials: bytes left in the stretch, its length, and whether it looks up.
  bool planned_on_ = true;
  bool planned_on_after_ = true;  // what the last trial chose
  int stretch_ = -1;              // the stretch of a trial, or -1 between trials
  std::uint64_t plan_left_ = kFirstTrial;
  std::uint64_t stretch_bytes_ = kFirstTrial;
  std::uint64_t plan_ = kShortestPlan;
  std::chrono::steady_clock::time_point stretch_start_{};
  std::array<double, kTrialStretches> rates_{};
};

}  // namespace zwvx
