#include "reader/word_loop.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/limits.hpp"

namespace zwvx {

WordLoop::WordLoop(Settings& settings, SyllableReader& reader, OutputWriter& writer)
    : settings_(settings),
      reader_(reader),
      writer_(writer),
      copy_(make_zeroed_array<char>(kLinePositions + kCopyRoom)) {}

const char* WordLoop::begin_line(const char* line, std::size_t length, const FastPaths& paths,
                                 const ScanSettings& settings) {
  if (paths.word_cache) cache_.count_line(length);
  std::memcpy(copy_.get(), line, length + 1);  // with its NUL
  line_ = {copy_.get(), copy_.get() + length, &paths, &settings,
           paths.word_cache && cache_.enabled_now()};
  return line_.start;
}

namespace {

// The plain bytes at `p`, up to the next of another kind, each a unit of its own: the
// commonest, a blank between words, alone; else at most a run's worth at once.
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

template <Notation kTo>
int WordLoop::read_forward(int position, Cursor& cursor) {
  // Read at a cursor of its own, whose place in memory the writer's calls may take: the
  // loop's stays in registers.
  Cursor reading = cursor;
  const auto put = [&reading](int, std::uint32_t initial, std::uint32_t vowel,
                              std::uint32_t final) {
    reading.put_syllable_in<kTo>(initial, vowel, final);
  };
  reader_.prepare_keys();
  const int size = SyllableReader::read_word(reader_.line_arrays(), position, kWordSyllables, put);
  if (size != 0) cursor = reading;
  return size;
}

template <bool kUsesCache, Notation kTo>
const char* WordLoop::write_forward(const char* p) {
  // Members are copied to locals: the bytes stored through the cursor's char pointer may
  // alias them, so the compiler would load them again after every store.
  const char* const line = line_.start;
  const char* const end = line_.end;
  const char delimiter = settings_.delimiter;
  const bool folds = settings_.case_split == 0;
  const ByteKinds* kinds = &byte_kinds();
  const bool blank_is_plain =
      line_.paths->inside_kinds[static_cast<unsigned char>(' ')] == kPlainByte;
  WordCache::Lookups lookups =
      kUsesCache ? cache_.begin_lookups(*line_.settings) : WordCache::Lookups();
  Cursor cursor = writer_.begin_units(kWordSyllables);
  const char* const limit = writer_.room_limit(kWordSyllables);
  while (p < end) {
    const std::uint8_t kind = (*kinds)[static_cast<unsigned char>(*p)];
    if (kind == kWord) {
      if constexpr (kTo == Notation::kZw) {
        const char* const after = write_zw_word<kUsesCache>(p, folds, lookups, cursor);
        if (after == nullptr) break;  // left to the rules
        p = after;
        // The blank after it at once, as after a word of VX.
        if (*p == ' ' && p < end && blank_is_plain) {
          cursor.put_plain_byte(' ');
          ++p;
        }
        writer_.keep_room(kWordSyllables, limit, cursor);
        continue;
      }
      int size = 0;
      if constexpr (kUsesCache) {
        size = write_cached_word<kTo>(p, folds, lookups, cursor);
        if (size != 0) {
          p = after_unit(p + size, end, delimiter);
          // The blank after it at once, where it is a plain byte: the commonest unit after
          // a word. A cached word leaves room for it before the room is kept again.
          if (*p == ' ' && p < end && blank_is_plain) {
            cursor.put_blank_after_syllable_in<kTo>();
            ++p;
          }
          writer_.keep_room(kWordSyllables, limit, cursor);
          continue;
        }
      }
      if constexpr (kTo != Notation::kZw)
        size = read_forward<kTo>(static_cast<int>(p - line), cursor);
      if (size == 0) break;  // the word's syllables are not output
      p = after_unit(p + size, end, delimiter);
    } else if (kind == kPlainByte) {
      p = put_plain_bytes(p, end, *kinds, cursor);
    } else if (kind == kMark) {  // dropped from the output
      settings_.zw_active ^= 1;
      kinds = &byte_kinds();
      ++p;
    } else {
      break;
    }
    writer_.keep_room(kWordSyllables, limit, cursor);
  }
  writer_.end_units(cursor);
  if constexpr (kUsesCache) cache_.end_lookups(lookups);
  return p;
}

template const char* WordLoop::write_forward<true, Notation::kVx>(const char* p);
template const char* WordLoop::write_forward<false, Notation::kVx>(const char* p);
template const char* WordLoop::write_forward<true, Notation::kHangul>(const char* p);
template const char* WordLoop::write_forward<false, Notation::kHangul>(const char* p);
template const char* WordLoop::write_forward<true, Notation::kZw>(const char* p);
template const char* WordLoop::write_forward<false, Notation::kZw>(const char* p);

template <bool kUsesCache>
const char* WordLoop::write_zw_word(const char* p, bool folds, WordCache::Lookups& lookups,
                                    Cursor& cursor) {
  const char* const end = line_.end;
  const char delimiter = settings_.delimiter;
  const ByteKinds& kinds = line_.paths->inside_kinds;
  // Nothing of the word follows where what follows is plain and ends a word, and is no
  // delimiter that would be taken for its own: where the writer of the rules would write no
  // delimiter after it either (ZwSpeller::spell).
  const std::array<bool, 256>& ends_word = line_.paths->ends_zw_word;
  const auto stands_alone = [&](const char* after) {
    return after == end || ends_word[static_cast<unsigned char>(*after)];
  };
  WordEntry* entry = nullptr;
  WordKey key{0, 0, 0};
  std::size_t joined = 0;  // the bytes of the joined words to memoise, if any
  if constexpr (kUsesCache) {
    key = word_key(p, folds);
    // The bytes that the text held under the key stands for.
    auto taken = static_cast<std::size_t>(key.length);
    if (key.length == 0 || (p + key.length < end && p[key.length] == delimiter)) {
      // Words that delimiters join are keyed by their bytes as they stand, which no word's
      // key holds (a word's ends at a delimiter), where they fit in a key; they, and a word
      // too long for a key, are memoised by their bytes too, where the cache holds no entry
      // for them, up to JoinedWords::kMostBytes.
      // Where the cache serves, a word's letters are the letters the key takes (choose_fast_
      // paths), and the line's copy has room to read past its end.
      const char* q = p + key.length;
      for (;;) {
        q += letter_run(q, folds);
        if (q + 1 >= end || *q != delimiter || kinds[static_cast<unsigned char>(q[1])] != kWord) {
          break;
        }
        ++q;
      }
      const auto length = static_cast<std::size_t>(q - p);
      // A delimiter after them before no word is the last one's own, as where they are read
      // (after_unit): their text is the same as where they stand alone, since what follows
      // it stands apart. Not "@", after which no word ends (the archaic vowel may follow),
      // so that they are left to the rules there.
      taken = length + (q < end && *q == delimiter && delimiter != '@' ? 1 : 0);
      if (length != static_cast<std::size_t>(key.length)) {
        key = length <= static_cast<std::size_t>(kLongestCachedWord) ? bytes_key(p, length)
                                                                     : WordKey{0, 0, 0};
        if (length <= JoinedWords::kMostBytes) joined = length;
      }
    }
    // Held texts stand for their bytes only where nothing of theirs follows: else they are
    // read as the rest are, and left to the rules below.
    const bool alone = stands_alone(p + taken);
    if (key.length != 0) {
      if (const WordEntry* const held = lookups.find(key)) {
        if (alone) {
          cursor.put_word_in<Notation::kZw>(held->word);
          return p + taken;
        }
      } else {
        entry = lookups.admit(key);
      }
    }
    if (joined != 0) {
      if (const JoinedWords::Entry* const held = joined_words_.find(p, joined, *line_.settings)) {
        if (alone) {
          cursor.put_plain(held->text, held->text_length, held->text_length);
          return p + taken;
        }
      }
      // What the cache admits, it keeps.
      if (entry != nullptr) joined = 0;
    }
  }
  // The words that delimiters join to this one read forwards, up to the one after which
  // nothing of theirs follows: one text, which the delimiters need not all stay in.
  std::array<Reading, kWordSyllables>& readings = readings_;
  int count = 0;
  const auto keep = [&readings, &count](int consumed, std::uint32_t initial, std::uint32_t vowel,
                                        std::uint32_t final) {
    readings[static_cast<std::size_t>(count++)] = Reading::of(consumed, initial, vowel, final);
  };
  reader_.prepare_keys();
  const SyllableReader::LineArrays arrays = reader_.line_arrays();
  const char* q = p;
  const char* after_words = p;  // the end of the last word's letters
  int words = 0;
  for (;;) {
    const int size = SyllableReader::read_word(arrays, static_cast<int>(q - line_.start),
                                               kWordSyllables - count, keep);
    if (size == 0) return nullptr;
    ++words;
    after_words = q + size;
    q = after_unit(after_words, end, delimiter);
    if (q == after_words || q == end || kinds[static_cast<unsigned char>(*q)] != kWord) break;
  }
  if (!stands_alone(q)) return nullptr;
  const std::string_view text =
      zw_text_of(p, words == 1 ? static_cast<int>(q - p) : -1, readings.data(), count, q);
  if (entry != nullptr && after_words - p == key.length) {
    lookups.filler().fill_with_zw_text(*entry, key, text.data(), text.size());
  }
  if (joined != 0 && static_cast<std::size_t>(after_words - p) == joined) {
    joined_words_.keep(p, joined, text, *line_.settings);
  }
  cursor.put_plain(text.data(), text.size(), text.size());
  return q;
}

std::string_view WordLoop::zw_text_of(const char* p, int size, const Reading* readings, int count,
                                      const char* next) {
  // Most words are written so already: their letters are then what reads as their syllables.
  if (size > 0) {
    char canonical[kWordSyllables * 8 + 16];
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) length += readings[i].write_spelling(canonical + length);
    if (length == static_cast<std::size_t>(size) && std::memcmp(canonical, p, length) == 0) {
      return {p, length};
    }
  }
  ZwSpeller& speller = zw_speller();
  std::string_view spilled;
  for (int i = 0; i < count; ++i) speller.add_syllable(readings[i], spilled);
  return speller.spell(next);
}

template <Notation kTo>
int WordLoop::write_cached_word(const char* p, bool folds, WordCache::Lookups& lookups,
                                Cursor& cursor) {
  const WordKey key = word_key(p, folds);
  if (key.length == 0) return 0;  // too long to key, or "@" ends it
  if (const WordEntry* const entry = lookups.find(key)) {
    cursor.put_word_in<kTo>(entry->word);
    return key.length;
  }
  WordEntry* const entry = lookups.admit(key);
  if (entry == nullptr) return 0;  // the words of its set keep their places
  if (!read_new_word(p, key, *entry, lookups.filler())) return 0;
  cursor.put_word_in<kTo>(entry->word);
  return key.length;
}

bool WordLoop::read_new_word(const char* p, const WordKey& key, WordEntry& entry,
                             const WordCache::Filler& filler) {
  std::array<Reading, kWordSyllables>& readings = readings_;
  int count = 0;
  const auto keep = [&readings, &count](int consumed, std::uint32_t initial, std::uint32_t vowel,
                                        std::uint32_t final) {
    readings[static_cast<std::size_t>(count++)] = Reading::of(consumed, initial, vowel, final);
  };
  reader_.prepare_keys();
  const int size = SyllableReader::read_word(
      reader_.line_arrays(), static_cast<int>(p - line_.start), kLongestCachedWord, keep);
  if (size != key.length) return false;  // not read forwards: read() is to read it
  return filler.fill_with_syllables(entry, key, readings.data(), count);
}

RunMemo WordLoop::recall_run(const char* p, std::size_t run) {
  // No key where the run is too long, or "@" ends it (which a syllable may read on into).
  if (run > static_cast<std::size_t>(kLongestCachedWord) || p[run] == '@') return {};
  const WordKey key = bytes_key(p, run);
  const WordCache::Lookup lookup = cache_.look_up(key, *line_.settings);
  return {lookup.held, lookup.free, key, lookup.filler};
}

}  // namespace zwvx
