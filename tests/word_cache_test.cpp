// The words met before: their keys, and the whole filter with and without them on texts
// whose words repeat, under random settings, option lines and line widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/limits.hpp"
#include "common/output_buffer.hpp"
#include "common/program_exit.hpp"
#include "driver/filter.hpp"
#include "driver/line_reader.hpp"
#include "scan/word_cache.hpp"
#include "scan/word_loop.hpp"
#include "test_support.hpp"

namespace zwvx {
namespace {

// The key of the word at the start of `text`, padded to the 16 bytes it reads.
WordKey key_of(std::string text, bool folds = false) {
  text.resize(32, '\0');
  return word_key(text.c_str(), folds);
}

std::string key_text(const WordKey& key) {
  std::string text;
  for (int i = 0; i < key.length; ++i) {
    const std::uint64_t half = i < 8 ? key.low : key.high;
    text += static_cast<char>(half >> 8 * (i % 8) & 0xff);
  }
  return text;
}

TEST(WordKey, EndsAtTheFirstByteThatIsNoLetterOfTheWord) {
  struct Case {
    const char* text;
    bool folds;
    const char* word;  // null: not cached
  };
  const Case cases[] = {
      {"hangug mal", false, "hangug"},
      {"hangug-mal", false, "hangug"},   // the delimiter is no letter
      {"hangugMal", false, "hangug"},    // with case splitting a capital ends it
      {"hangugMal", true, "hangugmal"},  // without, it is folded
      {"HanGug.", true, "hangug"},
      {"han\xb1\xb9", false, "han"},  // a byte above ASCII
      {"han\tguk", false, "han"},
      {"han", false, "han"},            // the NUL after the line
      {"abcdefgh", false, "abcdefgh"},  // the first half whole
      {"abcdefghi jk", false, "abcdefghi"},
      {"abcdefghijklmno", false, "abcdefghijklmno"},  // the longest
      {"abcdefghijklmnop", false, nullptr},           // too long
      {"han@", false, nullptr},  // "@" ends a word after a final only: not cached
      {"h@an", false, nullptr},
      {"[han", false, ""},  // no letter at all
      {"`han", true, ""},   // "@" folded is no letter
      {"{han", false, ""},
  };
  for (const Case& c : cases) {
    const WordKey key = key_of(c.text, c.folds);
    if (c.word == nullptr) {
      EXPECT_EQ(key.length, 0) << c.text;
    } else {
      EXPECT_EQ(key_text(key), c.word) << c.text;
      // Zero past the word: a key tells its length.
      std::uint64_t low = 0;
      std::uint64_t high = 0;
      for (std::size_t i = 0; c.word[i] != '\0'; ++i) {
        (i < 8 ? low : high) |= std::uint64_t{static_cast<unsigned char>(c.word[i])} << 8 * (i % 8);
      }
      EXPECT_EQ(key.low, low) << c.text;
      EXPECT_EQ(key.high, high) << c.text;
    }
  }
  // Folded and lower-case words share a key, which the reader reads alike.
  const WordKey folded = key_of("SeOuL", true);
  const WordKey lower = key_of("seoul", false);
  EXPECT_EQ(folded.low, lower.low);
  EXPECT_EQ(folded.length, lower.length);
}

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;
  std::uint64_t lookups = 0;
  std::uint64_t hits = 0;
};

Outcome run(const std::string& text, std::vector<const char*> args) {
  args.insert(args.begin(), {"zwvx", "--jobs=1"});
  StringSink out;
  StringSink err;
  Filter filter(out, err);
  CacheCounts counts;
  StringSource input(text);
  Outcome result;
  std::string message;
  try {
    filter.begin(static_cast<int>(args.size()), args.data());
    testing::Probe::count_cache(filter, &counts);  // of the notation the arguments chose
    filter.run_lines(input);
    filter.end();
  } catch (const ProgramExit& exit) {
    result.status = exit.status;
    message = exit.text;
  }
  filter.out().flush();
  filter.err().append(message);
  filter.err().flush();
  result.out = out.text();
  result.err = err.text();
  result.lookups = counts.lookups;
  result.hits = counts.hits;
  return result;
}

// Lines of a small vocabulary that repeats: words of one piece and of several joined by
// the delimiter, capitals, words of 15 letters and longer, "@" after a word, marks, and
// now and then an option line that changes what reading or writing depends on.
std::string repetitive_text(std::mt19937& random) {
  static const char* const kPieces[] = {"hangug",
                                        "mal",
                                        "eops-seup-ni-ta",
                                        "iss-eoss-da",
                                        "seoul",
                                        "eul",
                                        "su",
                                        "i",
                                        "ta",
                                        "kkk",
                                        "aeiou",
                                        "ngng",
                                        "x",
                                        "han.guk",
                                        "AI",
                                        "KBS",
                                        "Seoul",
                                        "hAN",
                                        "gyeongjaengryeokkkkk",
                                        "sarangsaranghae",
                                        "han@",
                                        "ta@",
                                        "*k",
                                        "<ks:b0a1>",
                                        "\x81\x82",
                                        "[abc]",
                                        "]",
                                        "[",
                                        "3.14",
                                        "--",
                                        "-han-"};
  static const char* const kSeparators[] = {" ", " ", " ", ", ", "-", ". ", "\t", ""};
  static const char* const kOptionLines[] = {
      "//capoff",  "//capon",   "//delim .", "//delim -", "//delim x", "//outzw", "//inzw",
      "//zwoff {", "//zwoff [", "//nath k",  "//nath *",  "//notra",   "//trans"};
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 80);
  for (int line = 0; line < lines; ++line) {
    if (random() % 12 == 0) {
      text += kOptionLines[random() % std::size(kOptionLines)];
    } else {
      const int pieces = static_cast<int>(random() % 40);
      for (int i = 0; i < pieces; ++i) {
        text += kPieces[random() % std::size(kPieces)];
        text += kSeparators[random() % std::size(kSeparators)];
      }
    }
    text += '\n';
  }
  return text;
}

TEST(WordCache, RepetitiveTextsGiveTheBytesOfEveryWordReadAfresh) {
  std::mt19937 random(23);
  const char* const widths[] = {"--width=72", "--width=0", "--width=10", "--width=11",
                                "--width=25"};
  const char* const option_sets[][2] = {
      {"-capon", "-inzw"}, {"-capoff", "-inzw"}, {"-delim=.", "-capon"}, {"-zwoff={", "-zwon=}"}};
  std::uint64_t lookups = 0;
  std::uint64_t hits = 0;
  std::size_t breaks = 0;
  for (int round = 0; round < 300; ++round) {
    // Each text twice over, so that its second half meets the words of the first.
    const std::string half = repetitive_text(random);
    const std::string text = half + half;
    const char* const width = widths[random() % std::size(widths)];
    const auto& options = option_sets[random() % std::size(option_sets)];
    const Outcome cached = run(text, {width, options[0], options[1]});
    const Outcome afresh = run(text, {width, options[0], options[1], "--no-word-cache"});
    ASSERT_EQ(cached.out, afresh.out) << "round " << round << ": " << testing::printable(text);
    ASSERT_EQ(cached.err, afresh.err) << "round " << round;
    ASSERT_EQ(cached.status, afresh.status) << "round " << round;
    EXPECT_EQ(afresh.lookups, 0u);
    lookups += cached.lookups;
    hits += cached.hits;
    for (std::size_t at = cached.out.find("\\\n"); at != std::string::npos;
         at = cached.out.find("\\\n", at + 1)) {
      ++breaks;
    }
  }
  // The texts went through the cache, and lines broke in them.
  EXPECT_GT(lookups, 100000u);
  EXPECT_GT(hits, lookups / 2);
  EXPECT_GT(breaks, 10000u);
}

// The longest lines a run takes, each ending in a word of every length up to one past the
// longest key, or in plain bytes after it: what the cache reads at a line's end, 16 bytes
// at once, it reads within the line's copy (the sanitizers' builds run this too), and what
// it writes there is what the words read afresh give.
TEST(WordCache, TheLongestLinesEndInWordsAsReadAfresh) {
  const std::string letters = "hangugmalsueulitaseoul";
  const char* const tails[] = {"", ".", "-", " ", "..."};
  std::string lines;
  for (std::size_t length = 1; length <= kLongestCachedWord + 1; ++length) {
    for (const char* tail : tails) {
      const std::string end = letters.substr(0, length) + tail;
      std::string line;
      while (line.size() + end.size() < kMaxLineLength - 1) line += "mal su ";
      line.resize(kMaxLineLength - 1 - end.size(), ' ');
      line += end;
      lines += line + '\n' + line + '\n';  // the second time from the cache
    }
  }
  // The last line without a line feed takes one byte more.
  const std::string last = std::string(kMaxLineLength - 6, ' ') + "hangug";
  for (const std::string& text : {lines, lines + last}) {
    const Outcome cached = run(text, {});
    const Outcome afresh = run(text, {"--no-word-cache"});
    EXPECT_EQ(cached.status, 0) << cached.err;
    EXPECT_EQ(cached.out, afresh.out);
    EXPECT_EQ(cached.err, afresh.err);
    EXPECT_GT(cached.hits, cached.lookups / 2);
  }
}

// Random syllables, which rarely make the same word twice.
std::string syllable_soup(std::mt19937& random, std::size_t size) {
  static const char* const kInitials[] = {"g", "n", "d", "r",  "m",  "b",  "s",  "j",  "ch", "k",
                                          "t", "p", "h", "kk", "tt", "pp", "ss", "jj", ""};
  static const char* const kVowels[] = {"a", "ae", "ya", "eo", "e", "yeo", "o",  "wa",
                                        "u", "wo", "eu", "ui", "i", "oe",  "yu", "ye"};
  static const char* const kFinals[] = {"", "", "", "g", "n", "l", "m", "b", "ng", "s"};
  std::string text;
  while (text.size() < size) {
    const int syllables = 2 + static_cast<int>(random() % 4);
    for (int i = 0; i < syllables; ++i) {
      text += kInitials[random() % std::size(kInitials)];
      text += kVowels[random() % std::size(kVowels)];
      text += kFinals[random() % std::size(kFinals)];
    }
    text += random() % 8 == 0 ? '\n' : ' ';
  }
  return text + '\n';
}

TEST(WordCache, RestsWhileFewWordsRepeatAndLooksUpAgainLater) {
  std::mt19937 random(31);
  const std::string soup = syllable_soup(random, 4 << 20);
  std::string repeated;
  while (repeated.size() < soup.size()) repeated += "hangug mal-i iss-eoss-da, seoul-eun keuda.\n";

  const Outcome on_soup = run(soup, {});
  const auto soup_words = static_cast<std::uint64_t>(std::count(soup.begin(), soup.end(), ' '));
  EXPECT_LT(on_soup.lookups, soup_words / 20) << "the cache rests on text that rarely repeats";

  const Outcome on_words = run(repeated, {});
  EXPECT_GT(on_words.hits, on_words.lookups * 99 / 100);

  // After soup, words that repeat are looked up again: the rests end, and so does a plan
  // without the cache that timed trials on the soup chose (of at most 8 MiB).
  const Outcome both = run(soup + repeated + repeated + repeated, {});
  EXPECT_GT(both.hits, on_words.hits / 2);
}

// Words that fill most of the table, each met once: most stay where they were put. A word
// whose first set is full takes a way of its second: about a tenth push out another. In
// their first sets alone, more than a fifth would (three sets in ten get three words or
// more).
TEST(WordCache, HoldsMostOfTheWordsThatFillMostOfIt) {
  std::mt19937 random(7);
  std::vector<WordKey> keys;
  std::set<std::string> words;
  const std::size_t count = WordCache::kDefaultWays * 85 / 100;
  while (keys.size() < count) {
    std::string word;
    const std::size_t length = 4 + random() % 10;
    for (std::size_t i = 0; i < length; ++i) word += static_cast<char>('a' + random() % 26);
    if (words.insert(word).second) keys.push_back(key_of(word));
  }

  WordCache cache;
  WordCache::Lookups use = cache.begin_lookups(
      scan_settings_of(Settings{}, DebugFlags{}, OutputBuffer::kDefaultCapacity));
  for (const WordKey& key : keys) {
    ASSERT_EQ(use.find(key), nullptr);
    WordEntry* const entry = use.admit(key);
    ASSERT_NE(entry, nullptr) << "no word has a credit yet";
    use.filler().fill(*entry, key);
  }
  std::size_t held = 0;
  for (const WordKey& key : keys) held += use.find(key) != nullptr ? 1 : 0;
  EXPECT_GT(held, count * 85 / 100);
  cache.end_lookups(use);
}

TEST(WordCache, ForgetsWhatItHeldUnderOtherSettings) {
  const WordKey key{0x61, 0, 1};  // "a"
  const ScanSettings first =
      scan_settings_of(Settings{}, DebugFlags{}, OutputBuffer::kDefaultCapacity);
  ScanSettings other = first;
  other.delimiter = '.';
  WordCache cache;
  {
    WordCache::Lookups use = cache.begin_lookups(first);
    WordEntry* const entry = use.admit(key);
    ASSERT_NE(entry, nullptr);
    use.filler().fill(*entry, key);
    EXPECT_NE(use.find(key), nullptr);
    cache.end_lookups(use);
  }
  {
    WordCache::Lookups use = cache.begin_lookups(first);
    EXPECT_NE(use.find(key), nullptr) << "the same settings keep the word";
    cache.end_lookups(use);
  }
  {
    WordCache::Lookups use = cache.begin_lookups(other);
    EXPECT_EQ(use.find(key), nullptr) << "a word read under other settings is not taken";
    cache.end_lookups(use);
  }
  WordCache::Lookups use = cache.begin_lookups(first);
  EXPECT_EQ(use.find(key), nullptr) << "nor kept for the settings it was read under";
  cache.end_lookups(use);
}

// The memo of joined words: what it gives for bytes is only ever the text kept for the same
// bytes under the same settings; the two texts kept last in a set are both held, so the
// text kept last is always found; and an entry kept under other settings is never given.
TEST(JoinedWords, GivesOnlyTheTextKeptForTheSameBytesUnderTheSameSettings) {
  JoinedWords memo;
  ScanSettings settings{};
  settings.delimiter = '-';
  ScanSettings others = settings;
  others.delimiter = '.';
  std::mt19937 random(5);
  std::vector<std::string> kept;
  const auto text_of = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  for (int i = 0; i < 40000; ++i) {
    std::string bytes(1 + random() % JoinedWords::kMostBytes, 'a');
    for (char& c : bytes) c = static_cast<char>('a' + random() % 3);
    if (memo.find(bytes.data(), bytes.size(), settings) == nullptr) {
      memo.keep(bytes.data(), bytes.size(), text_of(bytes), settings);
      kept.push_back(bytes);
    }
    const JoinedWords::Entry* const held = memo.find(bytes.data(), bytes.size(), settings);
    ASSERT_NE(held, nullptr) << bytes;
    ASSERT_EQ(std::string(held->text, held->text_length), text_of(bytes)) << bytes;
  }
  std::size_t found = 0;
  for (const std::string& bytes : kept) {
    const JoinedWords::Entry* const held = memo.find(bytes.data(), bytes.size(), settings);
    if (held == nullptr) continue;
    ++found;
    ASSERT_EQ(std::string(held->bytes, held->length), bytes);
    ASSERT_EQ(std::string(held->text, held->text_length), text_of(bytes));
    EXPECT_EQ(memo.find(bytes.data(), bytes.size(), others), nullptr);
  }
  // More were kept than it holds: some gave way, most of its entries are in use.
  EXPECT_LT(found, kept.size());
  EXPECT_GT(found, kept.size() / 4);
  // Kept under other settings, a text makes way for the first ones' own.
  memo.keep(kept.back().data(), kept.back().size(), "other", others);
  EXPECT_EQ(memo.find(kept.back().data(), kept.back().size(), settings), nullptr);
  const JoinedWords::Entry* const held = memo.find(kept.back().data(), kept.back().size(), others);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::string(held->text, held->text_length), "other");
}

}  // namespace
}  // namespace zwvx
