// The word loop: the scanner's fast path for the words of a line, and the word cache that
// memoises them.
//
// Where choose_fast_paths allows it (FastPaths::word_loop), the bytes of a line that can
// begin nothing but a word's syllables, a plain byte or a one-byte ZW mark are taken here,
// many at a time: each word is read forwards (SyllableReader::read_word), or found in the
// word cache (FastPaths::word_cache), and its syllables are put at one writer's cursor for
// the whole stretch. Everything else, and a word that does not read forwards, is left to
// the rules (LineScanner), which the loop hands back to at once. What it writes is what the
// rules give for the same bytes: the same readings, put by the same Cursor functions.
//
// The cache also memoises the runs of capitals that the rules check (recall_run): what the
// check found is a function of the run's bytes alone, as a word's syllables are of its
// letters.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/zeroed_array.hpp"
#include "options/settings.hpp"
#include "reader/fast_paths.hpp"
#include "reader/syllable_reader.hpp"
#include "reader/word_cache.hpp"
#include "reader/zw_speller.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

// What the word cache holds of a run of letters that begins with a capital: its syllables,
// or that it goes out as it stands, or nothing, and then the entry it may take, if any.
class RunMemo {
 public:
  RunMemo() = default;
  RunMemo(const WordEntry* held, WordEntry* free, const WordKey& key, WordCache::Filler filler)
      : held_(held), free_(free), key_(key), filler_(filler) {}

  bool held() const { return held_ != nullptr; }
  // Held: the run goes out as it stands.
  bool as_it_stands() const { return held_ != nullptr && held_->word.count == 0; }
  // Held: the run's syllables, as the word cache writes them.
  const WordText* syllables() const {
    return held_ != nullptr && held_->word.count != 0 ? &held_->word : nullptr;
  }
  // Not held: whether the cache takes what the rules find, and takes it.
  bool can_keep() const { return free_ != nullptr; }
  void keep_as_it_stands() const {
    if (free_ != nullptr) filler_.fill_as_it_stands(*free_, key_);
  }
  void keep_syllables(const Reading* readings, int count) const {
    if (free_ != nullptr) filler_.fill_with_syllables(*free_, key_, readings, count);
  }

 private:
  const WordEntry* held_ = nullptr;
  WordEntry* free_ = nullptr;
  WordKey key_{0, 0, 0};
  WordCache::Filler filler_{0, false};
};

// The ZW text of words that delimiters join, or of a word, where they are too long for a key
// of the word cache (15 bytes) and no longer than kMostBytes: a two-way set-associative memo
// keyed by their bytes as they stand, which each entry holds and compares whole, for the
// words read under one ScanSettings. A set is one pair of cache lines; the text kept last
// takes its first way, and what was there moves to the second. Its text is what the speller
// gives for those bytes, whatever entry holds it, so the output never depends on what it
// holds.
class JoinedWords {
 public:
  static constexpr std::size_t kMostBytes = 29;
  struct Entry {
    std::uint32_t generation;
    std::uint8_t length;
    std::uint8_t text_length;
    char bytes[kMostBytes];
    char text[kMostBytes];  // a delimiter is only ever dropped: no longer than the bytes
  };
  static_assert(sizeof(Entry) == kCacheLine, "an entry a cache line");
  // The entry that holds the `length` bytes at `p`, read under `settings`, or null.
  const Entry* find(const char* p, std::size_t length, const ScanSettings& settings) const {
    if (entries_ == nullptr || !(settings == filled_under_)) return nullptr;
    const Entry* const set = entries_ + 2 * set_of(p, length);
    for (const Entry* entry = set; entry != set + 2; ++entry) {
      if (entry->generation == generation_ && entry->length == length &&
          std::memcmp(entry->bytes, p, length) == 0) {
        return entry;
      }
    }
    return nullptr;
  }
  // Has the entries written as soon as they are allocated, as the word cache's slots are
  // (WordCache::write_pages_at_once): a lookup would read a page of them where calloc left
  // it, and the keep that follows copy it, which flushes the TLB of every processor.
  void write_pages_at_once() {
    write_pages_at_once_ = true;
    if (entries_ != nullptr) write_pages();
  }
  void keep(const char* p, std::size_t length, std::string_view text,
            const ScanSettings& settings) {
    if (text.size() > kMostBytes) return;
    if (entries_ == nullptr) {
      // One entry more than the sets use, so that they begin at a line boundary.
      memory_ = make_zeroed_array<Entry>(2 * kSets + 1);
      entries_ = first_on_a_line(memory_);
      if (write_pages_at_once_) write_pages();
    }
    if (!(settings == filled_under_)) {
      filled_under_ = settings;
      if (++generation_ == 0) {  // after 2^32 changes: no entry may be taken for a new one
        write_pages();
        generation_ = 1;
      }
    }
    Entry* const set = entries_ + 2 * set_of(p, length);
    set[1] = set[0];
    Entry& entry = set[0];
    entry.generation = generation_;
    entry.length = static_cast<std::uint8_t>(length);
    entry.text_length = static_cast<std::uint8_t>(text.size());
    std::memcpy(entry.bytes, p, length);
    std::memcpy(entry.text, text.data(), text.size());
  }

 private:
  static constexpr std::size_t kSets = 4096;
  static std::size_t set_of(const char* p, std::size_t length) {
    std::uint64_t words[4] = {};
    std::memcpy(words, p, length);
    const std::uint64_t hash = ((words[0] * 0x9E3779B97F4A7C15u ^ words[1]) * 0xC2B2AE3D27D4EB4Fu ^
                                words[2] ^ words[3] * 0x165667B19E3779F9u) *
                               0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(hash >> (64 - std::countr_zero(kSets)));
  }
  void write_pages() { std::memset(static_cast<void*>(entries_), 0, 2 * kSets * sizeof(Entry)); }
  ZeroedArray<Entry> memory_;
  Entry* entries_ = nullptr;  // two a set, from the first line boundary in memory_
  ScanSettings filled_under_{};
  std::uint32_t generation_ = 0;
  bool write_pages_at_once_ = false;
};

class WordLoop {
 public:
  WordLoop(Settings& settings, SyllableReader& reader, OutputWriter& writer);

  // Starts a line that the word loop takes, under the fast paths chosen for `settings`:
  // the line is copied with its NUL into room where 16 bytes can be read from any of its
  // positions at once; the copy is returned, and the rules read it too.
  const char* begin_line(const char* line, std::size_t length, const FastPaths& paths,
                         const ScanSettings& settings);
  // Whether the current line looks its words up in the cache: where its fast paths allow
  // the cache and the cache is not resting. Invariant: set anew at every line the loop
  // takes, and only where FastPaths::word_cache.
  bool uses_cache() const { return line_.uses_cache; }

  // The words at `p` read forwards and written as they are read, with the plain bytes
  // between them and the marks of one byte that switch the ZW state: up to the first byte
  // of another kind, or a word that does not read so, of which nothing is written.
  const char* write_forward(const char* p) {
    switch (settings_.notation) {
      case Notation::kHangul:
        return line_.uses_cache ? write_forward<true, Notation::kHangul>(p)
                                : write_forward<false, Notation::kHangul>(p);
      case Notation::kZw:
        return line_.uses_cache ? write_forward<true, Notation::kZw>(p)
                                : write_forward<false, Notation::kZw>(p);
      case Notation::kVx:
        break;
    }
    return line_.uses_cache ? write_forward<true, Notation::kVx>(p)
                            : write_forward<false, Notation::kVx>(p);
  }

  // What spells ZW (--to=zw), made on the first call: the writer holds its units in it, and
  // the loop spells its words with it.
  ZwSpeller& zw_speller() {
    if (zw_speller_ == nullptr) zw_speller_ = std::make_unique<ZwSpeller>(settings_);
    return *zw_speller_;
  }

  // What the cache holds of the run of `run` letters at `p`, which begins with a capital,
  // keyed by its bytes as they stand (which no word's key holds); only where uses_cache().
  RunMemo recall_run(const char* p, std::size_t run);

  // The tables are written as soon as they are allocated (WordCache::write_pages_at_once).
  void write_pages_at_once() {
    cache_.write_pages_at_once();
    joined_words_.write_pages_at_once();
  }

 private:
  friend class testing::Probe;
  // `kUsesCache`: the words are looked up in the word cache; without, nothing of the cache is
  // touched.
  // `kTo`: the notation the words are written in (--to), fixed for the instance, so that the
  // VX output's loop holds no test of it; in ZW each word where its text stands alone.
  template <bool kUsesCache, Notation kTo>
  [[gnu::noinline]] const char* write_forward(const char* p);
  // A word of ZW at `p` put at the cursor as one unit, with the words that delimiters join
  // to it, from the cache or read forwards: only where nothing of theirs follows them (a
  // plain byte that is no delimiter, or the line's end), so that their text is a function
  // of their letters. Returns the position after them, or null where they are left to the
  // rules, of which nothing is put then.
  template <bool kUsesCache>
  const char* write_zw_word(const char* p, bool folds, WordCache::Lookups& lookups, Cursor& cursor);
  // The ZW text of the syllables read as `readings` from `p`, before the byte at `next`:
  // where they are one word of `size` bytes (else -1) written in canonical spellings, the
  // word itself; else what the speller spells.
  std::string_view zw_text_of(const char* p, int size, const Reading* readings, int count,
                              const char* next);
  // The word at `position` read forwards and put at the cursor: the bytes its syllables
  // take, or 0 where it does not read so, of which nothing is put then.
  template <Notation kTo>
  [[gnu::always_inline]] inline int read_forward(int position, Cursor& cursor);
  // The word at `p` from the word cache, where it holds the word or takes it now: the
  // number of its letters, after which its syllables are written at the cursor; 0 where the
  // word is left to the rules, of which nothing is written then. `folds`: case splitting
  // off.
  template <Notation kTo>
  int write_cached_word(const char* p, bool folds, WordCache::Lookups& lookups, Cursor& cursor);
  // The same for a word that has just taken `entry`: read into it; whether it is kept
  // there, to be written from it.
  [[gnu::noinline]] bool read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                                       const WordCache::Filler& filler);
  const ByteKinds& byte_kinds() const {
    return settings_.zw_active ? line_.paths->inside_kinds : line_.paths->outside_kinds;
  }

  // The current line: its copy, the fast paths and settings it is scanned under, and
  // whether it looks its words up in the cache.
  struct Line {
    const char* start = nullptr;
    const char* end = nullptr;
    const FastPaths* paths = nullptr;
    const ScanSettings* settings = nullptr;
    bool uses_cache = false;
  };

  WordCache cache_;
  // The readings of the word being read (a member, so that no word zeroes them anew).
  std::array<Reading, kWordSyllables> readings_{};
  std::unique_ptr<ZwSpeller> zw_speller_;
  JoinedWords joined_words_;
  Line line_;
  Settings& settings_;
  SyllableReader& reader_;
  OutputWriter& writer_;

  static_assert(OutputBuffer::kDefaultCapacity >= kWordSyllables * OutputWriter::kMostSyllableBytes,
                "the program's output buffer holds the syllables written at a cursor at once");
  static_assert(
      1 + WordText::kCapacity <= kWordSyllables * OutputWriter::kMostSyllableBytes,
      "a word from the cache, its mark and whole text, fits in the room of the syllables");

  // The line as the loop reads it, with its NUL and room for reading 16 bytes at once from
  // any of its positions, and from the NUL.
  static constexpr std::size_t kCopyRoom = 16;
  ZeroedArray<char> copy_;
};

}  // namespace zwvx
