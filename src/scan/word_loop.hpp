// The word loop: the scanner's fast path for the words of a line, and the word cache that
// memoises them.
//
// Where choose_fast_paths allows it (FastPaths::word_loop), the bytes of a line that can
// begin nothing but a word's syllables, a plain byte or a one-byte ZW mark are taken here,
// many at a time: each word is read forwards (SyllableReader::read_word), or found in the
// word cache (FastPaths::word_cache), and its syllables are put at one writer's cursor for
// the whole stretch. Everything else, and a word that does not read forwards, is left to
// the rules (LineScanner), which the loop hands back to at once. What it writes is what the
// rules give for the same bytes: the same readings, put by the same functions of the
// notation `N` the loop is compiled for.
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
#include "reader/syllable_reader.hpp"
#include "scan/cache_policy.hpp"
#include "scan/fast_paths.hpp"
#include "scan/word_cache.hpp"
#include "writer/output_writer.hpp"

namespace zwvx {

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

template <typename N>
class WordLoop {
 public:
  using Cursor = typename N::Cursor;
  WordLoop(const Settings& settings, RunState& state, SyllableReader& reader,
           OutputWriter<N>& writer);

  // Starts a line that the word loop takes, under the fast paths chosen for `settings`:
  // the line is copied with its NUL into room where 16 bytes can be read from any of its
  // positions at once; the copy is returned, and the rules read it too.
  const char* begin_line(const char* line, std::size_t length, const FastPaths& paths,
                         const ScanSettings& settings);
  // Whether the current line looks its words up in the cache: where its fast paths allow
  // the cache and its policy asks for it now. Invariant: set anew at every line the loop
  // takes, and only where FastPaths::word_cache.
  bool uses_cache() const { return line_.uses_cache; }

  // The words at `p` read forwards and written as they are read, with the plain bytes
  // between them and the marks of one byte that switch the ZW state: up to the first byte
  // of another kind, or a word that does not read so, of which nothing is written.
  const char* write_forward(const char* p) {
    return line_.uses_cache ? write_words<true>(p) : write_words<false>(p);
  }

  // The tables are written as soon as they are allocated (WordCache::write_pages_at_once).
  void write_pages_at_once() {
    cache_.write_pages_at_once();
    joined_words_.write_pages_at_once();
  }

 private:
  friend class testing::Probe;
  // `kUsesCache`: the words are looked up in the word cache; without, nothing of the cache is
  // touched.
  template <bool kUsesCache>
  [[gnu::noinline]] const char* write_words(const char* p);
  // The word at `p`, and the blank after it: from the cache or read forwards, and put at the
  // cursor. Returns the position after them, or null where the word is left to the rules, of
  // which nothing is put then.
  // What the loop reads at every word, in locals: the bytes stored through the cursor's char
  // pointer may alias the members, which the compiler would load again after every store.
  struct Stretch {
    const char* line;
    const char* end;
    char delimiter;
    bool folds;           // case splitting off
    bool blank_is_plain;  // a blank in ZW text is a plain byte
  };
  template <bool kUsesCache>
  [[gnu::always_inline]] inline const char* write_word(const char* p, const Stretch& stretch,
                                                       WordCache::Lookups& lookups, Cursor& cursor);

  // Notations that hold their units (ZW): a word put at the cursor as one unit, with the
  // words that delimiters join to it, from the cache or read forwards; only where nothing of
  // theirs follows them (a plain byte that is no delimiter, or the line's end), so that their
  // text is a function of their letters. Returns the position after them, or null where
  // they are left to the rules, of which nothing is put then.
  template <bool kUsesCache>
  const char* write_whole_word(const char* p, bool folds, WordCache::Lookups& lookups,
                               Cursor& cursor);
  // What the word cache and the memo of joined words are asked for the words at `p`.
  struct WholeWord {
    WordKey key;         // of the word, or of the joined words' bytes; length 0: none
    std::size_t taken;   // the bytes its text stands for, with a delimiter after them
    std::size_t joined;  // the bytes of the joined words to memoise, if any
  };
  WholeWord whole_word_at(const char* p, bool folds) const;
  // Where nothing of the words held at `p` follows them: their text from the cache or the
  // memo, put at the cursor; the position after them, else null, and the entry that the
  // cache gives for their text, if any (then `whole.joined` is 0: the cache keeps it).
  const char* put_held_whole_word(const char* p, WholeWord& whole, WordCache::Lookups& lookups,
                                  WordEntry*& entry, Cursor& cursor);
  // The words at `p` read forwards, up to the one after which nothing of theirs follows, and
  // spelled as one text, kept where `entry` and `whole` say; null where they do not read so.
  const char* read_whole_word(const char* p, const WholeWord& whole, WordCache::Lookups& lookups,
                              WordEntry* entry, Cursor& cursor);
  // The text of the syllables read as `count` readings from `p`, before the byte at `next`:
  // where they are one word of `size` bytes (else -1) written in canonical spellings, the
  // word itself; else what the notation's speller spells.
  std::string_view whole_text_of(const char* p, int size, int count, const char* next);

  // The word at `position` read forwards and put at the cursor: the bytes its syllables
  // take, or 0 where it does not read so, of which nothing is put then.
  [[gnu::always_inline]] inline int read_forward(int position, Cursor& cursor);
  // The word at `position` read forwards into the readings from `count` on, at most `most`
  // of them: the bytes its syllables take (0: it does not read so), `count` counting them.
  int read_readings(int position, int most, int& count);
  // The word at `p` from the word cache, where it holds the word or takes it now: the
  // number of its letters, after which its syllables are written at the cursor; 0 where the
  // word is left to the rules, of which nothing is written then. `folds`: case splitting
  // off.
  int write_cached_word(const char* p, bool folds, WordCache::Lookups& lookups, Cursor& cursor);
  // The same for a word that has just taken `entry`: read into it; whether it is kept
  // there, to be written from it.
  [[gnu::noinline]] bool read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                                       const WordCache::Filler& filler);
  const ByteKinds& byte_kinds() const {
    return state_.zw_active ? line_.paths->inside_kinds : line_.paths->outside_kinds;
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
  CachePolicy policy_;
  // The readings of the word being read (a member, so that no word zeroes them anew).
  std::array<Reading, kWordSyllables> readings_{};
  JoinedWords joined_words_;
  Line line_;
  const Settings& settings_;
  RunState& state_;
  SyllableReader& reader_;
  OutputWriter<N>& writer_;

  static_assert(OutputBuffer::kDefaultCapacity >= kWordSyllables * UnitRoom::kMostSyllableBytes,
                "the program's output buffer holds the syllables written at a cursor at once");
  static_assert(
      1 + WordText::kCapacity <= kWordSyllables * UnitRoom::kMostSyllableBytes,
      "a word from the cache, its mark and whole text, fits in the room of the syllables");

  // The line as the loop reads it, with its NUL and room for reading 16 bytes at once from
  // any of its positions, and from the NUL.
  static constexpr std::size_t kCopyRoom = 16;
  ZeroedArray<char> copy_;
};

}  // namespace zwvx
