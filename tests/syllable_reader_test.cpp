#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "hangul/jamo_tables.hpp"
#include "hangul/syllables.hpp"
#include "reader/syllable_reader.hpp"
#include "reference.hpp"
#include "syllable_adapter.hpp"

namespace zwvx {
namespace {

struct ReaderFixture {
  explicit ReaderFixture(Settings s = default_settings()) : settings(s) {}
  static Settings default_settings() {
    Settings s;
    s.case_split = 1;
    return s;
  }

  // What successive calls of the scanner receive: "spelling/consumed" for each syllable,
  // skipping one delimiter after each as the scanner does, and "null" where reading stops.
  std::string readings(const std::string& text) {
    adapter.begin_line(text.c_str(), text.size());
    std::string result;
    std::size_t p = 0;
    while (p < text.size()) {
      int consumed = 0;
      int vowel_found = 0;
      const char* spelling = adapter.read_syllable(
          text.c_str() + p, static_cast<int>(text.size() - p), consumed, vowel_found);
      if (!result.empty()) result += ' ';
      if (spelling == nullptr) return result + "null";
      EXPECT_EQ(vowel_found, 1);
      result += std::string(spelling) + "/" + std::to_string(consumed);
      p += static_cast<std::size_t>(consumed);
      if (p < text.size() && text[p] == settings.delimiter) ++p;
    }
    return result;
  }

  // Starts a line holding `word` and reads the syllable at its start.
  const char* read_word(const std::string& word, int& consumed) {
    adapter.begin_line(word.c_str(), word.size());
    int vowel_found = 0;
    return adapter.read_syllable(word.c_str(), static_cast<int>(word.size()), consumed,
                                 vowel_found);
  }

  Settings settings;
  DebugFlags debug;
  StringSink trace_sink;
  OutputBuffer trace{trace_sink};
  SyllableReader reader{settings, debug, trace};
  testing::SyllableAdapter adapter{reader};
};

// Reads the current line of `fixture` (which holds `word`) at `p` with the fast reader and
// with the recursive procedure, and compares the two. `fast` receives the fast spelling.
::testing::AssertionResult same_reading(ReaderFixture& fixture, const std::string& word, int p,
                                        int required, const char*& fast) {
  const Settings& settings = fixture.settings;
  const int remaining = static_cast<int>(word.size()) - p;
  int fast_consumed = -1;
  int fast_vowel = -1;
  int slow_consumed = -1;
  int slow_vowel = -1;
  fast = fixture.adapter.read_syllable(word.c_str() + p, remaining, fast_consumed, fast_vowel,
                                       required);
  reference::Reader slow_reader(settings);
  const char* slow =
      slow_reader.read_syllable(word.c_str() + p, remaining, slow_consumed, slow_vowel, required);
  const auto failure = [&] {
    return ::testing::AssertionFailure()
           << "'" << word << "' at " << p << " required " << required << " case_split "
           << int(settings.case_split) << " archaic " << int(settings.archaic_letters)
           << " delimiter '" << settings.delimiter << "': ";
  };
  if ((fast == nullptr) != (slow == nullptr)) {
    return failure() << (fast == nullptr ? "null" : fast) << " against "
                     << (slow == nullptr ? "null" : slow);
  }
  if (fast != nullptr && std::strcmp(fast, slow) != 0)
    return failure() << fast << " against " << slow;
  if (fast != nullptr && fast_consumed != slow_consumed) {
    return failure() << "consumed " << fast_consumed << " against " << slow_consumed;
  }
  if (fast != nullptr && fast_vowel != 1) return failure() << "vowel_found " << fast_vowel;
  return ::testing::AssertionSuccess();
}

struct ReadingCase {
  const char* text;
  const char* expected;
  bool case_split = true;
  bool archaic = false;
  char delimiter = '-';
};

TEST(ReadSyllable, GivesTheDocumentedReadings) {
  const ReadingCase cases[] = {
      {"hangug", "han/3 kuk/3"},
      {"annyeong", "an/2 nyeong/6"},
      {"kaka", "ka/2 ka/2"},
      {"kakka", "ka/2 kka/3"},
      {"kang", "kang/4"},
      {"seoul", "seo/3 ul/2"},
      {"hwoe", "hoe/4"},
      {"dalg", "talk/4"},
      {"HanGug", "han/3 kuk/3"},
      {"kax", "null"},
      {"hangugx", "null"},
      {"a", "a/1"},
      {"k", "null"},
      {"k-a", "null"},
      {"ngi", "null"},
      {"sska", "null"},
      {"hAn", "null"},
      {"hAn", "han/3", false},
      {"KHa", "null"},
      {"KHa", "kha/3", false},
      {"kak@", "kak/3 null"},
      {"kak@", "ka/2 k@/2", true, true},
      {"ka@", "null"},
      {"ka@", "ka/2 @/1", true, true},
      {"yoi", "yo/2 i/1"},
      {"yoi", "yoi/3", true, true},
      {"kyoe", "kyo/3 e/1"},
      {"kyoe", "kyoi/4", true, true},
      {"ans", "null"},
      {"ans", "ans/3", true, true},
      {"zas", "null"},
      {"zas", "zas/3", true, true},
      {"gnas", "null"},
      {"gnas", "gnas/4", true, true},
      {"kaxka", "ka/2 ka/2", true, false, 'x'},
      {"kaxka", "null"},
      {"kalk", "kalk/4"},
      {"kalkk", "null"},
      {"kangi", "kan/3 ki/2"},
      {"kang-i", "kang/4 i/1"},
      {"Seoul", "seo/3 ul/2"},
      {"AI", "a/1 i/1"},
  };
  for (const ReadingCase& c : cases) {
    Settings settings = ReaderFixture::default_settings();
    settings.case_split = c.case_split;
    settings.archaic_letters = c.archaic;
    settings.delimiter = c.delimiter;
    ReaderFixture fixture(settings);
    EXPECT_EQ(fixture.readings(c.text), c.expected)
        << c.text << " case_split " << c.case_split << " archaic " << c.archaic;
  }
}

// Every combination of modern jamo, read as a word of its own: the index the reader hands
// on is the one find_syllable gives for its spelling.
TEST(ReadSyllable, KnowsTheIndexOfWhatItReads) {
  int in_table = 0;
  for (int l = 0; l < 19; ++l) {
    for (int v = 0; v < 21; ++v) {
      for (int t = 0; t < 28; ++t) {
        const std::string word = std::string(zw_initial(l)) + zw_vowel(v) + zw_final(t);
        ReaderFixture fixture;
        int consumed = 0;
        const char* spelling = fixture.read_word(word, consumed);
        if (spelling == nullptr) continue;  // 'ngi' and the like read as nothing
        ASSERT_EQ(fixture.adapter.syllable_index(), find_syllable(spelling)) << word;
        in_table += fixture.adapter.syllable_index() >= 0;
      }
    }
  }
  EXPECT_GT(in_table, 2000);
}

TEST(ReadSyllable, InitialRequiredRejectsAVowelAtTheStart) {
  ReaderFixture fixture;
  const std::string text = "a";
  fixture.adapter.begin_line(text.c_str(), text.size());
  int consumed = 0;
  int vowel_found = 0;
  EXPECT_EQ(fixture.adapter.read_syllable(text.c_str(), 1, consumed, vowel_found, true), nullptr);
  const char* spelling =
      fixture.adapter.read_syllable(text.c_str(), 1, consumed, vowel_found, false);
  ASSERT_NE(spelling, nullptr);
  EXPECT_STREQ(spelling, "a");
}

TEST(ReadSyllable, TracesEveryActivationOnOneLine) {
  ReaderFixture fixture;
  fixture.debug.debug5 = 1;
  EXPECT_EQ(fixture.readings("hangug"), "han/3 kuk/3");
  fixture.trace.flush();
  // The first call reads the whole word; the second finds it already known.
  EXPECT_EQ(fixture.trace_sink.text(),
            "zwsyllable(\"hangug\")zwsyllable(\"ngug\")zwsyllable(\"gug\")zwsyllable(\"g\")");
}

// Words that the look-ahead reads through to the end of a long line, where it succeeds and
// where it fails at the last letter. Read naively the failing one takes 2^2666 activations.
TEST(ReadSyllable, ReadsLongWordsToTheirEnd) {
  struct Case {
    std::string text;
    const char* first;
  };
  const Case cases[] = {
      {std::string(7998, 'a'), "a/1"},
      {[] {
         std::string s;
         for (int i = 0; i < 3999; ++i) s += "ka";
         return s;
       }(),
       "ka/2"},
      {[] {
         std::string s;
         for (int i = 0; i < 2666; ++i) s += "kak";
         return s;
       }(),
       "ka/2"},
      {[] {
         std::string s;
         for (int i = 0; i < 2665; ++i) s += "kak";
         return s + "kx";
       }(),
       "null"},
      {[] {
         std::string s;
         for (int i = 0; i < 1999; ++i) s += "hang";
         return s + "uk";
       }(),
       "hang/4"},
  };
  for (const Case& c : cases) {
    ReaderFixture fixture;
    int consumed = 0;
    const char* spelling = fixture.read_word(c.text, consumed);
    const std::string got =
        spelling == nullptr ? "null" : std::string(spelling) + "/" + std::to_string(consumed);
    EXPECT_EQ(got, c.first) << c.text.substr(0, 12) << "... (" << c.text.size() << " bytes)";
  }
}

// The look-ahead's stack does not grow with the word: the longest words, read on a thread
// whose stack is far smaller than a recursion one level per syllable would need.
TEST(ReadSyllable, ReadsTheLongestWordsOnASmallStack) {
  struct Job {
    std::string words[3];
    std::string results;
  } job;
  for (int i = 0; i < 3999; ++i) job.words[0] += "ka";
  for (int i = 0; i < 1999; ++i) job.words[1] += "hang";
  for (int i = 0; i < 2665; ++i) job.words[2] += "kak";
  job.words[2] += "kx";
  const auto read = [](void* argument) -> void* {
    Job& work = *static_cast<Job*>(argument);
    for (const std::string& word : work.words) {
      ReaderFixture fixture;
      int consumed = 0;
      const char* spelling = fixture.read_word(word, consumed);
      work.results += spelling == nullptr ? std::string("null ") : std::string(spelling) + " ";
    }
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, +read, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(job.results, "ka hang null ");
}

// Words long enough that the look-ahead nests past its depth limit, where the reader first
// reads the rest of the word from its end backwards: every position against the recursive procedure
// (cheap here, since these words fail, if at all, only at their end).
TEST(ReadSyllable, AgreesWithTheRecursiveProcedureOnDeepWords) {
  const char* bodies[] = {"ka", "hang", "a", "gug", "seo"};  // not "kak": exponential here
  const char* tails[] = {"", "x", "kx", "ng", "hangug", "Ka", "@", "lk", "-ka"};
  for (const char* body : bodies) {
    for (const char* tail : tails) {
      for (const int count : {70, 150}) {
        std::string word;
        for (int i = 0; i < count; ++i) word += body;
        word += tail;
        for (const bool archaic : {false, true}) {
          Settings settings = ReaderFixture::default_settings();
          settings.archaic_letters = archaic;
          ReaderFixture fixture(settings);
          fixture.adapter.begin_line(word.c_str(), word.size());
          for (int p = 0; p <= static_cast<int>(word.size()); ++p) {
            for (const int required : {0, 1}) {
              const char* fast = nullptr;
              ASSERT_TRUE(same_reading(fixture, word, p, required, fast));
            }
          }
        }
      }
    }
  }
}

// Random words of jamo spellings, alternates, capitals, delimiters and "@", read at every
// position with both values of initial_required, in a random order so that remembered
// results are reused in every way; each reading must equal the recursive procedure's.
TEST(ReadSyllable, AgreesWithTheRecursiveProcedureOnGeneratedWords) {
  std::vector<std::string> pieces;
  for (const JamoRecord* table :
       {kInitialTable, kArchaicInitialTable, kVowelTable, kArchaicVowelTable, kFinalTable,
        kDoubleFinalTable, kArchaicFinalTable}) {
    for (const JamoRecord* r = table; r->canonical != nullptr; ++r) {
      pieces.push_back(r->canonical);
      for (const char* a : r->alternates) {
        if (a != nullptr) pieces.push_back(a);
      }
    }
  }
  for (const char* extra : {"-", "@", "x", "q", " ", "A", "K", "Ng", "KH", "\x80", "0"}) {
    pieces.push_back(extra);
  }

  std::mt19937 random(20261220);
  long compared = 0;
  for (int round = 0; round < 6000; ++round) {
    Settings settings;
    settings.case_split = random() % 4 != 0;
    settings.archaic_letters = random() % 2;
    const char delimiters[] = {'-', '-', 'x', 'k', 'a', 'n', ' '};
    settings.delimiter = delimiters[random() % sizeof delimiters];

    std::string word;
    const int count = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) {
      std::string piece = pieces[random() % pieces.size()];
      if (random() % 8 == 0) piece[0] = static_cast<char>(std::toupper(piece[0]));
      word += piece;
    }

    ReaderFixture fixture(settings);
    fixture.adapter.begin_line(word.c_str(), word.size());
    std::vector<int> order;
    for (int p = 0; p <= static_cast<int>(word.size()); ++p) order.push_back(p);
    std::shuffle(order.begin(), order.end(), random);
    for (const int p : order) {
      for (const int required : {0, 1}) {
        const char* fast = nullptr;
        ASSERT_TRUE(same_reading(fixture, word, p, required, fast));
        ++compared;
        if (fast != nullptr) {
          ASSERT_EQ(fixture.adapter.spelling_length(), std::strlen(fast));
          ASSERT_EQ(fixture.adapter.syllable_index(), find_syllable(fast)) << fast;
        }
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// A word read forwards at once must give what successive readings give, syllable after
// syllable, wherever it gives anything; random words of modern spellings are read both
// ways, from every position.
TEST(ReadWord, GivesTheSuccessiveReadings) {
  std::vector<std::string> pieces;
  for (const JamoRecord* table : {kInitialTable, kVowelTable, kFinalTable, kDoubleFinalTable}) {
    for (const JamoRecord* r = table; r->canonical != nullptr; ++r) {
      pieces.push_back(r->canonical);
      for (const char* a : r->alternates) {
        if (a != nullptr) pieces.push_back(a);
      }
    }
  }
  for (const char* extra : {"-", "@", "x", " ", "A", "K", "Ng"}) pieces.push_back(extra);

  std::mt19937 random(4711);
  int read_at_once = 0;
  int left_to_read = 0;
  for (int round = 0; round < 4000; ++round) {
    Settings settings;
    settings.case_split = random() % 4 != 0;
    const char delimiters[] = {'-', '-', 'k', 'a', ' '};
    settings.delimiter = delimiters[random() % sizeof delimiters];
    std::string word;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) word += pieces[random() % pieces.size()];

    ReaderFixture fixture(settings);
    reference::Reader slow(settings);
    for (int p = 0; p < static_cast<int>(word.size()); ++p) {
      fixture.adapter.begin_line(word.c_str(), word.size());
      const int capacity = 1 + static_cast<int>(random() % 6);
      std::vector<Reading> syllables(static_cast<std::size_t>(capacity));
      const int n = testing::read_word(fixture.reader, p, syllables.data(), capacity);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, capacity);
      if (n == 0) {
        ++left_to_read;
        continue;
      }
      ++read_at_once;
      int at = p;
      for (int i = 0; i < n; ++i) {
        int consumed = 0;
        int vowel_found = 0;
        const char* expected = slow.read_syllable(
            word.c_str() + at, static_cast<int>(word.size()) - at, consumed, vowel_found, false);
        ASSERT_NE(expected, nullptr) << "'" << word << "' from " << p << ", syllable " << i;
        char spelling[20];
        syllables[static_cast<std::size_t>(i)].write_spelling(spelling);
        ASSERT_STREQ(spelling, expected) << "'" << word << "' from " << p << ", syllable " << i;
        ASSERT_EQ(syllables[static_cast<std::size_t>(i)].consumed(), consumed)
            << "'" << word << "' from " << p << ", syllable " << i;
        at += consumed;
      }
      // The word ends after its last syllable: nothing more is read there ("@" may follow
      // a final, not a vowel).
      const bool after_final = syllables[static_cast<std::size_t>(n - 1)].final() != 0;
      ASSERT_TRUE(is_boundary(word.c_str() + at, settings, settings.case_split != 0, !after_final))
          << "'" << word << "' from " << p;
    }
  }
  // Both ways are taken often, so both are checked.
  EXPECT_GT(read_at_once, 5000);
  EXPECT_GT(left_to_read, 5000);
}

// A word that read() has read is left to it: it knows the readings from any syllable on.
TEST(ReadWord, LeavesAWordThatReadSyllableKnows) {
  const std::string line = "hangug kakakax";
  ReaderFixture fixture;
  fixture.adapter.begin_line(line.c_str(), line.size());
  Reading syllables[8];
  ASSERT_EQ(testing::read_word(fixture.reader, 3, syllables, 8), 1);
  ASSERT_TRUE(fixture.reader.read(0).is_syllable());  // reads "gug" at 3 on the way
  EXPECT_EQ(testing::read_word(fixture.reader, 0, syllables, 8), 0);
  EXPECT_EQ(testing::read_word(fixture.reader, 3, syllables, 8), 0);
  char spelling[20];
  fixture.reader.read(3).write_spelling(spelling);
  EXPECT_STREQ(spelling, "kuk");

  // A word longer than the room for its syllables is left to read() too.
  EXPECT_EQ(testing::read_word(fixture.reader, 7, syllables, 2), 0);
  EXPECT_FALSE(fixture.reader.read(7).is_syllable());  // the "x" fails it
}

}  // namespace
}  // namespace zwvx
