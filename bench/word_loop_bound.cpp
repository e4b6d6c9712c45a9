// What a word loop could reach at best on a file, as a bound for the program's own: loops
// over the text in memory that keep only the bones of it, with none of the rules, the line
// breaks or the reading of new words.
//
//     word_loop_bound FILE [RUNS]
//
// - "cut": the words cut by their keys (word_key), each written as its bracket and its 16
//   bytes, the delimiter after it consumed; every other byte copied.
// - "cut, cached": the same, each word looked up in a word cache (WordCache) and written
//   from its entry (put_word); a word not held is kept with its letters as its text.
// - "masks, cached": the same lookups, the words found by bit masks of 64 bytes at once
//   (SSE2) and the bytes between two words copied at once, up to 16 of them.
//
// Prints the median MB/s of RUNS runs (default 5) of each, in turns. The file's bytes are
// read into memory first; nothing is written out. Each run allocates its cache and buffer,
// so that the figures mean something on files of many megabytes only.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filter_run.hpp"
#include "scan/word_cache.hpp"
#include "writer/output_writer.hpp"

namespace {

using zwvx::Cursor;
using zwvx::WordCache;
using zwvx::WordEntry;
using zwvx::WordKey;
using zwvx::WordText;

// Where the loops write: a buffer written again from its start whenever it is nearly full.
class Sink {
 public:
  Sink() : buffer_(std::size_t{1} << 20) {}
  char* begin() { return buffer_.data(); }
  // `out` with room for one more word, or the buffer's start again.
  char* room(char* out) {
    if (out < buffer_.data() + buffer_.size() - 256) return out;
    written_ += static_cast<std::size_t>(out - buffer_.data());
    return buffer_.data();
  }
  std::size_t written(const char* out) const {
    return written_ + static_cast<std::size_t>(out - buffer_.data());
  }

 private:
  std::vector<char> buffer_;
  std::size_t written_ = 0;
};

// The word at `p` from the cache: held, or kept now with its letters as its text.
void put_cached(WordCache::Lookups& use, const WordKey& key, const char* p, Cursor& cursor) {
  if (const WordEntry* const entry = use.find(key)) {
    zwvx::Vx::put_word(cursor, entry->word);
    return;
  }
  WordText word{};
  word.length = static_cast<std::uint8_t>(key.length);
  word.reach = static_cast<std::uint8_t>(key.length + 1);
  word.count = 1;
  std::memcpy(word.text, p, 16);
  if (WordEntry* const entry = use.admit(key)) {
    entry->word = word;
    use.filler().fill(*entry, key);
  }
  zwvx::Vx::put_word(cursor, word);
}

std::size_t cut(const char* p, const char* end, bool cached) {
  Sink sink;
  WordCache cache;
  WordCache::Lookups use = cache.begin_lookups(zwvx::scan_settings_of(
      zwvx::Settings{}, zwvx::DebugFlags{}, zwvx::OutputBuffer::kDefaultCapacity));
  Cursor cursor{sink.begin(), 0, Cursor::kOpen, SIZE_MAX / 2};
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    const WordKey key = c >= 'a' && c <= 'z' ? zwvx::word_key(p, false) : WordKey{0, 0, 0};
    if (key.length == 0) {
      cursor.put_plain_byte(*p++);
    } else {
      if (cached) {
        put_cached(use, key, p, cursor);
      } else {
        cursor.out[0] = cursor.mark;
        std::memcpy(cursor.out + 1, p, 16);
        cursor.out += 1 + key.length;
        cursor.mark = Cursor::kJoin;
      }
      p += key.length;
      if (*p == '-') ++p;
    }
    cursor.out = sink.room(cursor.out);
  }
  return sink.written(cursor.out);
}

#if defined(__SSE2__)
// The lower-case letters of the 64 bytes from `p`, a bit each.
std::uint64_t letters_of(const char* p) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i from_a = _mm_xor_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('a')),
                                         _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i letters = _mm_cmplt_epi8(from_a, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(letters))} << (16 * i);
  }
  return mask;
}

std::size_t masks(const char* text, const char* end) {
  Sink sink;
  WordCache cache;
  WordCache::Lookups use = cache.begin_lookups(zwvx::scan_settings_of(
      zwvx::Settings{}, zwvx::DebugFlags{}, zwvx::OutputBuffer::kDefaultCapacity));
  Cursor cursor{sink.begin(), 0, Cursor::kOpen, SIZE_MAX / 2};
  const char* p = text;      // past the last word
  std::uint64_t before = 0;  // the letters of the block before, for its last byte
  for (const char* block = text; block < end; block += 64) {
    const std::uint64_t letters = letters_of(block);
    std::uint64_t starts = letters & ~(letters << 1 | before >> 63);
    before = letters;
    while (starts != 0) {
      const char* const word = block + std::countr_zero(starts);
      starts &= starts - 1;
      if (word < p || word >= end) continue;
      while (p < word) {  // the bytes since the last word
        const auto gap = std::min<std::size_t>(static_cast<std::size_t>(word - p), 16);
        cursor.put_plain_run(p, gap);
        p += gap;
      }
      const WordKey key = zwvx::word_key(word, false);
      p = word + std::max(key.length, 1);
      if (key.length != 0) put_cached(use, key, word, cursor);
      if (*p == '-') ++p;
      cursor.out = sink.room(cursor.out);
    }
  }
  return sink.written(cursor.out);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string file =
      zwvx_bench::read_file_argument(argc, argv, "word_loop_bound FILE [RUNS]");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // Room past the end for the reads of 16 and 64 bytes at once.
  std::vector<char> text(file.size() + 128, '\0');
  std::memcpy(text.data(), file.data(), file.size());
  const char* const begin = text.data();
  const char* const end = begin + file.size();

  struct Loop {
    const char* name;
    std::size_t (*run)(const char*, const char*);
    std::vector<double> rates;
  };
  std::vector<Loop> loops = {
    {"cut", [](const char* b, const char* e) { return cut(b, e, false); }, {}},
    {"cut, cached", [](const char* b, const char* e) { return cut(b, e, true); }, {}},
#if defined(__SSE2__)
    {"masks, cached", masks, {}},
#endif
  };
  std::size_t written = 0;
  for (int i = 0; i < runs; ++i) {
    for (Loop& loop : loops) {
      const auto start = std::chrono::steady_clock::now();
      written += loop.run(begin, end);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      loop.rates.push_back(static_cast<double>(file.size()) / took.count() / 1e6);
    }
  }
  std::printf("%s: %zu bytes, %d runs (%zu bytes written)\n", argv[1], file.size(), runs, written);
  for (Loop& loop : loops) {
    std::sort(loop.rates.begin(), loop.rates.end());
    std::printf("  %-14s %8.1f MB/s\n", loop.name, loop.rates[loop.rates.size() / 2]);
  }
  return 0;
}
