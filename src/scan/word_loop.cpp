#include "scan/word_loop.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/limits.hpp"

namespace zwvx {

template <typename N>
WordLoop<N>::WordLoop(const Settings& settings, RunState& state, SyllableReader& reader,
                      OutputWriter<N>& writer)
    : settings_(settings),
      state_(state),
      reader_(reader),
      writer_(writer),
      copy_(make_zeroed_array<char>(kLinePositions + kCopyRoom)) {}

template <typename N>
const char* WordLoop<N>::begin_line(const char* line, std::size_t length, const FastPaths& paths,
                                    const ScanSettings& settings) {
  if (paths.word_cache) policy_.count_line(length);
  std::memcpy(copy_.get(), line, length + 1);  // with its NUL
  line_ = {copy_.get(), copy_.get() + length, &paths, &settings,
           paths.word_cache && policy_.enabled_now()};
  return line_.start;
}

namespace {

// The plain bytes at `p`, up to the next of another kind, each a unit of its own: the
// commonest, a blank between words, alone; else at most a run's worth at once.
template <typename Cursor>
[[gnu::always_inline]] inline const char* put_plain_bytes(const char* p, const char* end,
                                                          const ByteKinds& kinds, Cursor& cursor) {
  if (kinds[static_cast<unsigned char>(p[1])] != kPlainByte || p + 1 == end) {
    cursor.put_plain_byte(*p);
    return p + 1;
  }
  const char* const run_end = p + std::min<std::size_t>(Cursor::kMostPlainRun, end - p);
  const char* q = p + 2;
  while (q < run_end && kinds[static_cast<unsigned char>(*q)] == kPlainByte) ++q;
  cursor.put_plain_run(p, static_cast<std::size_t>(q - p));
  return q;
}

}  // namespace

template <typename N>
int WordLoop<N>::read_forward(int position, Cursor& cursor) {
  // Read at a cursor of its own, whose place in memory the writer's calls may take: the
  // loop's stays in registers.
  Cursor reading = cursor;
  const auto put = [&reading](int, std::uint32_t initial, std::uint32_t vowel,
                              std::uint32_t final) {
    N::put_syllable(reading, initial, vowel, final);
  };
  reader_.prepare_keys();
  const int size = SyllableReader::read_word(reader_.line_arrays(), position, kWordSyllables, put);
  if (size != 0) cursor = reading;
  return size;
}

template <typename N>
int WordLoop<N>::read_readings(int position, int most, int& count) {
  std::array<Reading, kWordSyllables>& readings = readings_;
  const auto keep = [&readings, &count](int consumed, std::uint32_t initial, std::uint32_t vowel,
                                        std::uint32_t final) {
    readings[static_cast<std::size_t>(count++)] = Reading::of(consumed, initial, vowel, final);
  };
  return SyllableReader::read_word(reader_.line_arrays(), position, most, keep);
}

template <typename N>
template <bool kUsesCache>
const char* WordLoop<N>::write_word(const char* p, const Stretch& stretch,
                                    WordCache::Lookups& lookups, Cursor& cursor) {
  if constexpr (N::kHoldsUnits) {
    p = write_whole_word<kUsesCache>(p, stretch.folds, lookups, cursor);
    // The blank after it at once, as after a word of VX, whether the text was held or read.
    if (p != nullptr && *p == ' ' && p < stretch.end && stretch.blank_is_plain) {
      cursor.put_plain_byte(' ');
      ++p;
    }
    return p;
  } else {
    int size = 0;
    if constexpr (kUsesCache) size = write_cached_word(p, stretch.folds, lookups, cursor);
    if (size != 0) {
      p = after_unit(p + size, stretch.end, stretch.delimiter);
      // The blank after it at once, where it is a plain byte: the commonest unit after a
      // word. A cached word leaves room for it before the room is kept again.
      if (*p == ' ' && p < stretch.end && stretch.blank_is_plain) {
        N::put_blank_after_word(cursor);
        ++p;
      }
      return p;
    }
    size = read_forward(static_cast<int>(p - stretch.line), cursor);
    if (size == 0) return nullptr;  // the word's syllables are not output
    return after_unit(p + size, stretch.end, stretch.delimiter);
  }
}

template <typename N>
template <bool kUsesCache>
const char* WordLoop<N>::write_words(const char* p) {
  // Members are copied to locals: the bytes stored through the cursor's char pointer may
  // alias them, so the compiler would load them again after every store.
  const char* const end = line_.end;
  const Stretch stretch{line_.start, end, settings_.delimiter, settings_.case_split == 0,
                        line_.paths->inside_kinds[static_cast<unsigned char>(' ')] == kPlainByte};
  const ByteKinds* kinds = &byte_kinds();
  WordCache::Lookups lookups =
      kUsesCache ? cache_.begin_lookups(*line_.settings) : WordCache::Lookups();
  Cursor cursor = writer_.begin_units(kWordSyllables);
  const char* const limit = writer_.room_limit(kWordSyllables);
  while (p < end) {
    const std::uint8_t kind = (*kinds)[static_cast<unsigned char>(*p)];
    if (kind == kWord) {
      const char* const after = write_word<kUsesCache>(p, stretch, lookups, cursor);
      if (after == nullptr) break;  // left to the rules
      p = after;
    } else if (kind == kPlainByte) {
      p = put_plain_bytes(p, end, *kinds, cursor);
    } else if (kind == kMark) {  // dropped from the output
      state_.zw_active ^= 1;
      kinds = &byte_kinds();
      ++p;
    } else {
      break;
    }
    writer_.keep_room(kWordSyllables, limit, cursor);
  }
  writer_.end_units(cursor);
  if constexpr (kUsesCache) policy_.count_lookups(cache_.end_lookups(lookups), cache_.ways());
  return p;
}

template <typename N>
typename WordLoop<N>::WholeWord WordLoop<N>::whole_word_at(const char* p, bool folds) const {
  const char* const end = line_.end;
  const char delimiter = settings_.delimiter;
  WholeWord whole{word_key(p, folds), 0, 0};
  whole.taken = static_cast<std::size_t>(whole.key.length);
  if (whole.key.length != 0 && !(p + whole.key.length < end && p[whole.key.length] == delimiter)) {
    return whole;
  }
  // Words that delimiters join are keyed by their bytes as they stand, which no word's key
  // holds (a word's ends at a delimiter), where they fit in a key; they, and a word too long
  // for a key, are memoised by their bytes too, where the cache holds no entry for them, up
  // to JoinedWords::kMostBytes. Where the cache serves, a word's letters are the letters the
  // key takes (choose_fast_paths), and the line's copy has room to read past its end.
  const ByteKinds& kinds = line_.paths->inside_kinds;
  const char* q = p + whole.key.length;
  for (;;) {
    q += letter_run(q, folds);
    if (q + 1 >= end || *q != delimiter || kinds[static_cast<unsigned char>(q[1])] != kWord) break;
    ++q;
  }
  const auto length = static_cast<std::size_t>(q - p);
  // A delimiter after them before no word is the last one's own, as where they are read
  // (after_unit): their text is the same as where they stand alone, since what follows it
  // stands apart. Not "@", after which no word ends (the archaic vowel may follow), so that
  // they are left to the rules there.
  whole.taken = length + (q < end && *q == delimiter && delimiter != '@' ? 1 : 0);
  if (length != static_cast<std::size_t>(whole.key.length)) {
    whole.key = length <= static_cast<std::size_t>(kLongestCachedWord) ? bytes_key(p, length)
                                                                       : WordKey{0, 0, 0};
    if (length <= JoinedWords::kMostBytes) whole.joined = length;
  }
  return whole;
}

template <typename N>
const char* WordLoop<N>::put_held_whole_word(const char* p, WholeWord& whole,
                                             WordCache::Lookups& lookups, WordEntry*& entry,
                                             Cursor& cursor) {
  // Held texts stand for their bytes only where nothing of theirs follows: else they are
  // read as the rest are, and left to the rules there.
  const char* const after = p + whole.taken;
  const bool alone =
      after == line_.end || line_.paths->ends_zw_word[static_cast<unsigned char>(*after)];
  if (whole.key.length != 0) {
    if (const WordEntry* const held = lookups.find(whole.key)) {
      if (alone) {
        N::put_word(cursor, held->word);
        return after;
      }
    } else {
      entry = lookups.admit(whole.key);
    }
  }
  if (whole.joined != 0) {
    if (const JoinedWords::Entry* const held =
            joined_words_.find(p, whole.joined, *line_.settings)) {
      if (alone) {
        cursor.put_plain(held->text, held->text_length, held->text_length);
        return after;
      }
    }
    if (entry != nullptr) whole.joined = 0;  // what the cache admits, it keeps
  }
  return nullptr;
}

template <typename N>
template <bool kUsesCache>
const char* WordLoop<N>::write_whole_word(const char* p, bool folds, WordCache::Lookups& lookups,
                                          Cursor& cursor) {
  WholeWord whole{{0, 0, 0}, 0, 0};
  WordEntry* entry = nullptr;
  if constexpr (kUsesCache) {
    whole = whole_word_at(p, folds);
    if (const char* const after = put_held_whole_word(p, whole, lookups, entry, cursor)) {
      return after;
    }
  }
  return read_whole_word(p, whole, lookups, entry, cursor);
}

template <typename N>
const char* WordLoop<N>::read_whole_word(const char* p, const WholeWord& whole,
                                         WordCache::Lookups& lookups, WordEntry* entry,
                                         Cursor& cursor) {
  // The words that delimiters join to this one read forwards, up to the one after which
  // nothing of theirs follows: one text, which the delimiters need not all stay in.
  const char* const end = line_.end;
  const ByteKinds& kinds = line_.paths->inside_kinds;
  int count = 0;
  reader_.prepare_keys();
  const char* q = p;
  const char* after_words = p;  // the end of the last word's letters
  int words = 0;
  for (;;) {
    const int size =
        read_readings(static_cast<int>(q - line_.start), kWordSyllables - count, count);
    if (size == 0) return nullptr;
    ++words;
    after_words = q + size;
    q = after_unit(after_words, end, settings_.delimiter);
    if (q == after_words || q == end || kinds[static_cast<unsigned char>(*q)] != kWord) break;
  }
  if (q != end && !line_.paths->ends_zw_word[static_cast<unsigned char>(*q)]) return nullptr;
  const std::string_view text =
      whole_text_of(p, words == 1 ? static_cast<int>(q - p) : -1, count, q);
  if (entry != nullptr && after_words - p == whole.key.length) {
    WordCache::Filler::empty(*entry);
    if (N::keep_text(text.data(), text.size(), entry->word))
      lookups.filler().fill(*entry, whole.key);
  }
  if (whole.joined != 0 && static_cast<std::size_t>(after_words - p) == whole.joined) {
    joined_words_.keep(p, whole.joined, text, *line_.settings);
  }
  cursor.put_plain(text.data(), text.size(), text.size());
  return q;
}

template <typename N>
std::string_view WordLoop<N>::whole_text_of(const char* p, int size, int count, const char* next) {
  // Most words are written so already: their letters are then what reads as their syllables.
  if (size > 0) {
    char canonical[kWordSyllables * 8 + 16];
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) length += readings_[i].write_spelling(canonical + length);
    if (length == static_cast<std::size_t>(size) && std::memcmp(canonical, p, length) == 0) {
      return {p, length};
    }
  }
  typename N::Units& speller = writer_.units();
  std::string_view spilled;
  for (int i = 0; i < count; ++i) speller.add_syllable(readings_[i], spilled);
  return speller.spell(next);
}

template <typename N>
int WordLoop<N>::write_cached_word(const char* p, bool folds, WordCache::Lookups& lookups,
                                   Cursor& cursor) {
  const WordKey key = word_key(p, folds);
  if (key.length == 0) return 0;  // too long to key, or "@" ends it
  if (const WordEntry* const entry = lookups.find(key)) {
    N::put_word(cursor, entry->word);
    return key.length;
  }
  WordEntry* const entry = lookups.admit(key);
  if (entry == nullptr) return 0;  // the words of its set keep their places
  if (!read_new_word(p, key, *entry, lookups.filler())) return 0;
  N::put_word(cursor, entry->word);
  return key.length;
}

template <typename N>
bool WordLoop<N>::read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                                const WordCache::Filler& filler) {
  int count = 0;
  reader_.prepare_keys();
  const int size = read_readings(static_cast<int>(p - line_.start), kLongestCachedWord, count);
  if (size != key.length) return false;  // not read forwards: read() is to read it
  WordCache::Filler::empty(entry);
  if (!N::spell_word(readings_.data(), count, entry.word)) return false;
  filler.fill(entry, key);
  return true;
}

// The members the scanner calls, for each notation; they instantiate what they use of the
// rest, and a notation only what it has (a notation that holds its units reads no word
// syllable by syllable into the cursor, the others spell no whole text).
#define ZWVX_WORD_LOOP_FOR(N)                                                                    \
  template WordLoop<N>::WordLoop(const Settings&, RunState&, SyllableReader&, OutputWriter<N>&); \
  template const char* WordLoop<N>::begin_line(const char*, std::size_t, const FastPaths&,       \
                                               const ScanSettings&);                             \
  template const char* WordLoop<N>::write_words<true>(const char*);                              \
  template const char* WordLoop<N>::write_words<false>(const char*);
ZWVX_WORD_LOOP_FOR(Vx)
ZWVX_WORD_LOOP_FOR(Hangul)
ZWVX_WORD_LOOP_FOR(Zw)
#undef ZWVX_WORD_LOOP_FOR

}  // namespace zwvx
