// Deterministic ZW text for the benchmarks, shared by gen_corpus and the micro-benchmarks.
//
// "typical" is running text: words of one to six syllables with realistic jamo frequencies,
// syllables run together or split by "-", capitalised words, nathsori, punctuation, digits,
// ks escapes, English between the ZW marks, a few option lines, lines of 40 to 200 bytes.
// The other shapes are the hostile ones: one 7997-letter word per line ("word"), the
// 'kak'...'x' word that fails at its last letter ("failing"), lines of capitals, lines of
// letters that form no syllable ("plain"), and all four in turn ("hostile"); and the worst
// shapes alone ("short", "escapes", "pairs", "prefixes", "slashes", "archaic"; see
// hostile_line).
// "vocabulary" is the middle case between running text, whose words repeat, and the
// typical shape, whose words rarely do: words drawn uniformly from a vocabulary of 150,000
// distinct words of two to four syllables, more than a word cache of 16,384 ways holds.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zwvx_bench {

struct Weighted {
  const char* text;
  int weight;
};

class Picker {
 public:
  explicit Picker(std::vector<Weighted> items) : items_(std::move(items)) {
    for (const Weighted& item : items_) total_ += item.weight;
  }
  const char* pick(std::mt19937_64& random) const {
    int r = static_cast<int>(random() % static_cast<std::uint64_t>(total_));
    for (const Weighted& item : items_) {
      if ((r -= item.weight) < 0) return item.text;
    }
    return items_.back().text;
  }

 private:
  std::vector<Weighted> items_;
  int total_ = 0;
};

// Rough frequencies of running Korean text; alternates ("g", "d", "b", "l") appear as
// writers use them.
inline const Picker kInitials({{"", 30},  {"k", 8},  {"g", 6},  {"n", 8},  {"t", 3},  {"d", 6},
                               {"r", 4},  {"l", 1},  {"m", 6},  {"p", 2},  {"b", 4},  {"s", 8},
                               {"j", 6},  {"ch", 2}, {"kh", 1}, {"th", 1}, {"ph", 1}, {"h", 8},
                               {"kk", 1}, {"tt", 1}, {"ss", 1}, {"jj", 1}, {"pp", 1}});
inline const Picker kVowels({{"a", 20},  {"eo", 10}, {"o", 9},  {"u", 8},   {"eu", 9},  {"i", 16},
                             {"ae", 4},  {"e", 5},   {"ya", 1}, {"yeo", 4}, {"yo", 2},  {"yu", 1},
                             {"wa", 2},  {"wo", 1},  {"oe", 1}, {"wi", 1},  {"eui", 2}, {"ye", 1},
                             {"yae", 1}, {"wae", 1}, {"we", 1}});
inline const Picker kFinals({{"", 50},
                             {"n", 14},
                             {"l", 9},
                             {"ng", 10},
                             {"k", 5},
                             {"g", 2},
                             {"m", 4},
                             {"p", 2},
                             {"b", 1},
                             {"s", 2},
                             {"t", 1},
                             {"ss", 1},
                             {"lk", 1},
                             {"nh", 1},
                             {"th", 1},
                             {"ch", 1}});
inline const Picker kEnglish({{"the", 5},
                              {"of", 3},
                              {"and", 3},
                              {"Seoul", 1},
                              {"National", 1},
                              {"University", 1},
                              {"press", 1},
                              {"translation", 1},
                              {"in", 2},
                              {"1996", 1},
                              {"text", 1}});
inline const Picker kPunctuation(
    {{"", 70}, {".", 10}, {",", 10}, {"!", 2}, {"?", 2}, {";", 1}, {":", 1}, {")", 1}});
inline const Picker kOptionLines({{"//capon", 2},
                                  {"//delim -", 2},
                                  {"//optdft", 1},
                                  {"//foo bar", 1},
                                  {"//kson {{", 1},
                                  {"   //capoff", 1}});

inline std::string word(std::mt19937_64& random) {
  std::string text;
  const int syllables = 1 + static_cast<int>(random() % 6);
  for (int s = 0; s < syllables; ++s) {
    if (s > 0 && random() % 10 == 0) text += '-';
    text += kInitials.pick(random);
    text += kVowels.pick(random);
    text += kFinals.pick(random);
  }
  if (random() % 20 == 0) text[0] = static_cast<char>(std::toupper(text[0]));
  return text;
}

inline std::string typical_line(std::mt19937_64& random) {
  if (random() % 500 == 0) return kOptionLines.pick(random);
  const std::size_t target = 40 + random() % 161;
  std::string line;
  bool english = false;
  while (line.size() < target) {
    if (!line.empty()) line += ' ';
    const int kind = static_cast<int>(random() % 200);
    if (english) {
      line += kEnglish.pick(random);
      if (random() % 4 == 0) {
        line += ']';
        english = false;
      }
    } else if (kind < 4) {
      line += '[';
      line += kEnglish.pick(random);
      english = true;
    } else if (kind < 6) {
      line += '*';
      line += kInitials.pick(random);
      if (line.back() == '*') line += kVowels.pick(random);
    } else if (kind < 10) {
      line += std::to_string(random() % 10000);
    } else if (kind < 11) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "<ks:%02x%02x>",
                    static_cast<unsigned>(0xb0 + random() % 25),
                    static_cast<unsigned>(0xa1 + random() % 94));
      line += escape;
    } else if (kind < 12) {
      line += "KBS";
    } else {
      line += word(random);
      line += kPunctuation.pick(random);
    }
  }
  if (english) line += ']';
  return line;
}

inline std::string repeated(std::string_view piece, std::size_t length) {
  std::string line;
  while (line.size() + piece.size() <= length) line += piece;
  return line;
}

inline std::string hostile_line(const std::string& shape, std::mt19937_64& random,
                                std::uint64_t n) {
  // The worst shapes each alone, lines of them: a letter a line (a word list), escapes
  // that begin and do not go on, a run of capitals that splits into syllables, nath
  // prefixes with nothing after them, and with archaic letters on (its first line) the
  // archaic vowel again and again.
  if (shape == "short") return "a";
  if (shape == "escapes") return repeated("<ks:", 7997);
  if (shape == "pairs") return repeated("AI", 7997);
  if (shape == "prefixes") return repeated("*", 7997);
  if (shape == "slashes") return "x" + repeated("//", 7996);  // no option line, "//" again
  if (shape == "archaic") return n == 0 ? "//seox" : repeated("@", 7997);
  if (shape == "word") return repeated(n % 2 ? "hanguk" : "ha", 7997);
  if (shape == "failing") return repeated("kak", 7995) + "x";
  if (shape == "capitals") {
    return n % 2 ? repeated("AI", 7997) : repeated("KBS MBC HANGUK OKAY ", 7997);
  }
  if (shape == "plain") return repeated("xqzfv", 7997);
  static const char* const kShapes[] = {"word", "failing", "capitals", "plain"};
  return hostile_line(kShapes[n % 4], random, n / 4);
}

inline constexpr std::size_t kVocabularySize = 150000;

// The distinct words of the vocabulary, made once from a seed of their own.
inline const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    std::mt19937_64 random(7);
    std::unordered_set<std::string> seen;
    std::vector<std::string> made;
    while (made.size() < kVocabularySize) {
      std::string text;
      const int syllables = 2 + static_cast<int>(random() % 3);
      for (int s = 0; s < syllables; ++s) {
        text += kInitials.pick(random);
        text += kVowels.pick(random);
        text += kFinals.pick(random);
      }
      if (seen.insert(text).second) made.push_back(text);
    }
    return made;
  }();
  return words;
}

inline std::string vocabulary_line(std::mt19937_64& random) {
  const auto& words = vocabulary();
  const std::size_t target = 40 + random() % 161;
  std::string line;
  while (line.size() < target) {
    if (!line.empty()) line += ' ';
    line += words[random() % words.size()];
    line += kPunctuation.pick(random);
  }
  return line;
}

// The next line of a corpus of the given shape (n counts the lines so far).
inline std::string corpus_line(const std::string& shape, std::mt19937_64& random, std::uint64_t n) {
  if (shape == "typical") return typical_line(random);
  if (shape == "vocabulary") return vocabulary_line(random);
  return hostile_line(shape, random, n);
}

// A corpus of about `bytes` bytes, whole lines.
inline std::string make_corpus(const std::string& shape, std::uint64_t seed, std::size_t bytes) {
  std::mt19937_64 random(seed);
  std::string text;
  for (std::uint64_t n = 0; text.size() < bytes; ++n) text += corpus_line(shape, random, n) + "\n";
  return text;
}

}  // namespace zwvx_bench
