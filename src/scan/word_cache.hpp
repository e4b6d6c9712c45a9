// The words met before and what they write, so that a word that repeats costs a lookup and a
// copy instead of its reading.
//
// The key of a word is its letters, from where the scanner reads a word forwards up to the
// first byte that is no letter of it: two 64-bit halves, a byte a letter, zero past the
// word, so that the key holds its length too. What the syllables from there read as
// depends on those letters alone, when:
// - the byte that ends them ends the word for the syllable reader, whatever it is: a
//   non-letter, the NUL after the line, or with case splitting a capital, which reads as no
//   letter there; not "@", which ends a word after a final only, nor a delimiter that is a
//   letter, which a jamo's spelling could take in (such a delimiter turns the cache off);
// - the letters are folded to lower case only where the reader folds them too (case
//   splitting off), and a capital ends the key where it ends the word (on);
// - the archaic letters are off and no reading is traced: the scanner reads no word
//   forwards then, so the cache is not asked either.
// The bytes after the word never matter: a key's last letter is followed by a byte of no
// letter number, after which the jamo tables look no further. A delimiter after the word
// is consumed by the scanner as after any syllable, cached or not.
//
// What the word writes is kept as the writer's WordText, in the notation of the run: in VX
// from the mark before its first syllable on, which holds for any bracket state, and for
// any column where no line breaks inside it; where one does, the word is written from the
// same text unit by unit (put_word). A word its notation does not spell so (in VX, with a
// syllable the table lacks), or too long a text, is not kept.
//
// Invariant: every entry was filled under the ScanSettings the cache holds (filled_under_).
// Every use of the cache names the settings it reads under, and one under other settings
// empties the cache first; so no caller has to remember to, and a translator handed the
// settings of another block or an option line's new ones never meets a stale entry.
// Whether the cache may serve a line at all is choose_fast_paths' to say. Emptying is a new
// generation, not a pass over the slots.
//
// The table is two-way set-associative, of fixed size and allocated once, with two
// candidate sets for each word (from different bits of its hash): it fills nearly all its
// ways before a word finds both its sets full, where one set a word would be full long
// before. An entry that hits earns hit credit, a few hits at most, which a word that would
// evict it must first use up, so that the frequent words stay. Whether the cache is asked
// at all is its policy's to say (cache_policy.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/zeroed_array.hpp"
#include "options/long_options.hpp"
#include "scan/fast_paths.hpp"
#include "writer/cursor.hpp"

namespace zwvx {

struct WordKey {
  std::uint64_t low;   // letters 1 to 8, the first in the lowest byte
  std::uint64_t high;  // letters 9 to 15
  int length;          // the number of letters; 0 where the word is not to be cached
};

// The longest word that is cached: its letters and the byte that ends them fit in 16 bytes.
inline constexpr int kLongestCachedWord = 15;

// The 16 bytes from `from` as a key's two halves, the first byte lowest.
inline void load_key_halves(const char* from, std::uint64_t (&halves)[2]) {
  std::memcpy(halves, from, sizeof halves);
  if constexpr (std::endian::native == std::endian::big) {
    halves[0] = __builtin_bswap64(halves[0]);
    halves[1] = __builtin_bswap64(halves[1]);
  }
}

// The key of `length` bytes as they stand (at most kLongestCachedWord).
inline WordKey bytes_key(const char* from, std::size_t length) {
  char bytes[16] = {};
  std::memcpy(bytes, from, length);
  std::uint64_t halves[2];
  load_key_halves(bytes, halves);
  return {halves[0], halves[1], static_cast<int>(length)};
}

// Per byte of eight at once: the high bit of each that is no lower-case letter. No sum
// carries into the next byte: the high bits are cleared first and tested apart.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t letter_stops(std::uint64_t half) {
  constexpr std::uint64_t kHighs = kEveryByte * 0x80;
  const std::uint64_t low7 = half & ~kHighs;
  const std::uint64_t from_a = low7 + kEveryByte * (0x80 - 'a');
  const std::uint64_t past_z = low7 + kEveryByte * (0x80 - 'z' - 1);
  return ~(from_a & ~past_z & ~half) & kHighs;
}

// The letters of the run at `from`, as word_key takes them, eight bytes at a time: `from`
// must have eight bytes to read after the first byte that is no letter.
inline std::size_t letter_run(const char* from, bool folds) {
  const std::uint64_t fold = folds ? kEveryByte * 0x20 : 0;
  for (std::size_t length = 0;; length += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, from + length, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    if (const std::uint64_t stops = letter_stops(bytes | fold); stops != 0) {
      return length + static_cast<std::size_t>(std::countr_zero(stops) / 8);
    }
  }
}

// The key of the word whose letters begin at `from`, of which 16 bytes are read (the
// caller gives room to read them past the line's end). `folds`: letters fold to lower case
// (case splitting off); otherwise only lower-case letters are the word's. Length 0 where
// the word is longer than a key holds or "@" ends it.
inline WordKey word_key(const char* from, bool folds) {
  std::uint64_t halves[2];
  load_key_halves(from, halves);
  // Per byte at once: whether it is a lower-case letter, after folding. Only letters fold
  // into letters ("@" to "`", "[" to "{", ...).
  const std::uint64_t fold = folds ? kEveryByte * 0x20 : 0;
  const auto stops = letter_stops;
  // The first byte that is no letter: most words end in the first half.
  const std::uint64_t low = halves[0] | fold;
  if (const std::uint64_t stops_low = stops(low); stops_low != 0) {
    const int length = std::countr_zero(stops_low) / 8;
    if (from[length] == '@') return {0, 0, 0};
    // The letters, below the first stop, whose lowest bit tells their mask.
    return {low & ((stops_low & (0 - stops_low)) / 0x80 - 1), 0, length};
  }
  const std::uint64_t high = halves[1] | fold;
  const std::uint64_t stops_high = stops(high);
  if (stops_high == 0) return {0, 0, 0};  // 16 letters or more
  const int length = 8 + std::countr_zero(stops_high) / 8;
  if (from[length] == '@') return {0, 0, 0};
  return {low, high & ((stops_high & (0 - stops_high)) / 0x80 - 1), length};
}

// How many words were looked up and how many of them hit, where a probe asks.
struct CacheCounts {
  std::uint64_t lookups = 0;
  std::uint64_t hits = 0;
};

namespace testing {
class Probe;
}

struct WordEntry {
  std::uint64_t low;
  std::uint64_t high;
  std::uint32_t generation;  // the cache's when the entry was filled; 0: never
  std::uint8_t credit;       // hits kept against the words that would take the slot
  WordText word;
};
inline constexpr std::size_t kCacheLine = 64;
static_assert(sizeof(WordEntry) == kCacheLine, "an entry a cache line");

// The first entry on a line boundary in `memory`, of entries a line each: where one more is
// allocated than is used, the ones used begin there.
template <typename Entry>
Entry* first_on_a_line(const ZeroedArray<Entry>& memory) {
  static_assert(sizeof(Entry) == kCacheLine);
  const auto address = reinterpret_cast<std::uintptr_t>(memory.get());
  return reinterpret_cast<Entry*>((address + kCacheLine - 1) & ~(kCacheLine - 1));
}

class WordCache {
 public:
  // Sets of two ways, the entries of a set side by side: 1 MiB by default. A table of
  // other ways (a power of two, from kFewestWays to kMostWays) is for tuning, and for the
  // tests and the fuzzers, which a small table brings to its full sets and evictions at
  // once.
  static constexpr std::size_t kDefaultWays = kDefaultCacheWays;
  static constexpr std::size_t kFewestWays = kFewestCacheWays;
  static constexpr std::size_t kMostWays = kMostCacheWays;
  // Where the bits of a word's two sets' numbers begin in its hash: apart from each other
  // however many sets the table has (at most 16 bits each).
  static constexpr int kSecondSetShift = 20;
  static constexpr int kFirstSetShift = 64 - std::bit_width(kMostWays / 2) + 1;
  static_assert(kSecondSetShift + std::bit_width(kMostWays / 2) - 1 <= kFirstSetShift);
  // The slots are allocated on the first use: a run that never caches a word (one on
  // several jobs keeps a translator on the main thread) never has them.
  WordCache() = default;

  // Has the slots written as soon as they are allocated, as a translator that serves many
  // blocks wants. Slots from calloc are first mapped to the shared zero page; a lookup reads
  // them there, and the fill that follows faults again to copy the page, which flushes the
  // TLB of every processor that runs one of the process's threads. On 14 jobs those flushes
  // took a fifth of the jobs' time. A short serial run keeps the lazy pages.
  void write_pages_at_once() {
    write_pages_at_once_ = true;
    if (slots_ != nullptr) write_pages();
  }

  // An entry that admit gave is filled so: emptied while its notation writes its text
  // (empty()), then made the word's (fill()).
  struct Filler {
    std::uint32_t generation;
    static void empty(WordEntry& entry) { entry.generation = 0; }
    void fill(WordEntry& entry, const WordKey& key) const {
      entry.low = key.low;
      entry.high = key.high;
      entry.generation = generation;
      entry.credit = 0;
    }
  };

  // A stretch of lookups, with the cache's fields copied into the caller's locals: a byte
  // the caller stores through a char pointer may alias the cache's members, so the
  // compiler would load them again after every store. Lookups and hits are counted here
  // and handed back at the stretch's end (end_lookups).
  class Lookups {
   public:
    // The entry that holds the word, or null: it is looked up in the two ways of its first
    // set, then of its second.
    WordEntry* find(const WordKey& key) {
      const std::uint64_t hash = hash_of(key);
      WordEntry* entry = find_in(first_set(hash), key);
      if (entry == nullptr) [[unlikely]] {
        entry = find_in(second_set(hash), key);
      }
      ++lookups_;
      if (entry != nullptr) {
        if (entry->credit < kMostCredit) ++entry->credit;  // the frequent words stay full
        ++hits_;
      }
      return entry;
    }
    // After find missed: the entry the word may take among the ways of its two sets, the
    // first set's first where they are alike: an empty one, else the one whose word has
    // the least credit, if it has none; else null, and that word loses a credit: each miss
    // costs the word that keeps its place.
    WordEntry* admit(const WordKey& key) const {
      const std::uint64_t hash = hash_of(key);
      WordEntry* const first = first_set(hash);
      WordEntry* const second = second_set(hash);
      const auto rank = [this](const WordEntry& entry) {
        return entry.generation == generation_ ? entry.credit + 1 : 0;
      };
      WordEntry* way = &first[0];
      for (WordEntry* const other : {&first[1], &second[0], &second[1]}) {
        if (rank(*other) < rank(*way)) way = other;
      }
      if (rank(*way) > 1) {
        --way->credit;
        return nullptr;
      }
      return way;
    }
    // What filling an entry that admit gave needs, apart from the lookups of the stretch.
    Filler filler() const { return Filler{generation_}; }

   private:
    friend class WordCache;
    // A word may stand in either of two sets, chosen by different bits of its hash: the
    // words of a set that more words fall into can go to their other.
    static std::uint64_t hash_of(const WordKey& key) {
      return (key.low ^ key.high * 0xC2B2AE3D27D4EB4Fu) * 0x9E3779B97F4A7C15u;
    }
    // The first set's number from the highest bits, the second's from bits kSecondSetShift
    // on: as many as the table has sets.
    WordEntry* first_set(std::uint64_t hash) const {
      return slots_ + 2 * (hash >> kFirstSetShift & set_mask_);
    }
    WordEntry* second_set(std::uint64_t hash) const {
      return slots_ + 2 * (hash >> kSecondSetShift & set_mask_);
    }
    // The entry of the set that holds the word, or null.
    WordEntry* find_in(WordEntry* set, const WordKey& key) const {
      if (held(set[0], key)) return &set[0];
      if (held(set[1], key)) {
        // The word met last goes first in its set, so that which way holds a frequent word
        // is easy to foresee.
        std::swap(set[0], set[1]);
        return &set[0];
      }
      return nullptr;
    }
    bool held(const WordEntry& entry, const WordKey& key) const {
      return entry.generation == generation_ && entry.low == key.low && entry.high == key.high;
    }

    WordEntry* slots_ = nullptr;
    std::uint64_t set_mask_ = 0;  // the sets less one
    std::uint32_t generation_ = 0;
    std::uint32_t lookups_ = 0;
    std::uint32_t hits_ = 0;
  };
  // A stretch of lookups of words read under `settings` (where the policy asks). The
  // cache is emptied first if it holds words read under other settings.
  Lookups begin_lookups(const ScanSettings& settings) {
    if (slots_ == nullptr || !(settings == filled_under_)) [[unlikely]] {
      empty_for(settings);
    }
    Lookups use;
    use.slots_ = slots_;
    use.set_mask_ = sets_ - 1;
    use.generation_ = generation_;
    return use;
  }
  // The end of a stretch: what it looked up and hit, for the policy (cache_policy.hpp).
  CacheCounts end_lookups(const Lookups& use) {
    if (counts_ != nullptr) [[unlikely]] {
      counts_->lookups += use.lookups_;
      counts_->hits += use.hits_;
    }
    return {use.lookups_, use.hits_};
  }
  // The ways of the table, once a stretch has allocated it; 0 before.
  std::size_t ways() const { return 2 * sets_; }

 private:
  friend class testing::Probe;

  static constexpr std::uint8_t kMostCredit = 7;

  // Empties the cache for words read under `settings`, with a table of the ways they ask
  // for: allocated where there is none or it has other ways.
  void empty_for(const ScanSettings& settings) {
    filled_under_ = settings;
    const std::size_t ways =
        std::clamp<std::size_t>(std::bit_floor(settings.word_cache_ways), kFewestWays, kMostWays);
    if (ways != 2 * sets_) {
      allocate(ways);
      return;  // a new table is empty
    }
    if (++generation_ == 0) {  // after 2^32 changes: empty the slots themselves
      write_pages();
      generation_ = 1;
    }
  }

  // The slots, each on a cache line of its own: one more is allocated than is used, and
  // they begin at the first line boundary.
  void allocate(std::size_t ways) {
    memory_ = make_zeroed_array<WordEntry>(ways + 1);
    slots_ = first_on_a_line(memory_);
    sets_ = ways / 2;
    if (write_pages_at_once_) write_pages();
    generation_ = 1;
  }

  // Zero bytes over zero bytes: every page is then the process's own.
  void write_pages() { std::memset(static_cast<void*>(slots_), 0, 2 * sets_ * sizeof(WordEntry)); }

  ZeroedArray<WordEntry> memory_;
  WordEntry* slots_ = nullptr;
  bool write_pages_at_once_ = false;
  std::size_t sets_ = 0;
  ScanSettings filled_under_{};  // the settings of every entry (the invariant above)
  std::uint32_t generation_ = 1;
  CacheCounts* counts_ = nullptr;  // where a probe counts the lookups too
};

}  // namespace zwvx
