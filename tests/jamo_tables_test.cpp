/*
 * Checks the jamo spelling tables themselves and the two lookups built on them, match_jamo and
 * may_begin. One list pairs each table's records with its id, and most tests loop over that list:
 * the id goes to the fast lookup, while the records go to a plain walk in the reference code,
 * whose answer is taken as right. The table tests come first because the walk relies on what they
 * establish, such as the closing empty record and an order in which no spelling hides a later one.
 * The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "hangul/jamo_tables.hpp"
#include "reader/jamo_matcher.hpp"
#include "reference.hpp"

namespace zwvx {
namespace {

struct TableInfo {
  const char* name;
  const JamoRecord* records;
  std::size_t count;
  JamoTableId id;
  std::uint16_t jamo_class;  // 0: varies by row
};

// Taking the array by reference lets the compiler deduce N, which a pointer would lose. The
// closing empty record is left out of the count: an array of 19 records gives 18.
template <std::size_t N>
TableInfo info(const char* name, const JamoRecord (&table)[N], JamoTableId id,
               std::uint16_t jamo_class) {
  return {name, table, N - 1, id, jamo_class};
}

// The records and the id in a row must belong to the same table, since one feeds the walk and the
// other the fast lookup. The order matters too, as the expected sizes are matched to it by
// position.
std::vector<TableInfo> all_tables() {
  return {
      info("initial", kInitialTable, JamoTableId::kInitial, 0x0001),
      info("archaic initial", kArchaicInitialTable, JamoTableId::kArchaicInitial, 0x1001),
      info("vowel", kVowelTable, JamoTableId::kVowel, 0x0002),
      info("archaic vowel", kArchaicVowelTable, JamoTableId::kArchaicVowel, 0x1002),
      info("final", kFinalTable, JamoTableId::kFinal, 0x0003),
      info("double final", kDoubleFinalTable, JamoTableId::kDoubleFinal, 0x0003),
      info("archaic final", kArchaicFinalTable, JamoTableId::kArchaicFinal, 0x1003),
      info("lone jamo", kLoneJamoTable, JamoTableId::kLoneJamo, 0),
      info("connector", kConnectorTable, JamoTableId::kConnector, 0x1004),
  };
}

// Whether match_jamo gives for `text` the spelling and the match length of the documented
// table walk.
::testing::AssertionResult matches_as_the_walk(const TableInfo& table, const std::string& text,
                                               bool case_split) {
  // Both lengths start at -1, which no match can have, so a length left unset by only one of the
  // two lookups shows up as a mismatch.
  int fast_matched = -1;
  int slow_matched = -1;
  const char* fast = match_jamo(text.c_str(), table.id, fast_matched, case_split);
  const char* slow = reference::match_jamo(text.c_str(), table.records, slow_matched, case_split);
  // This compares pointers, not text, so an equal spelling at another address does not count as
  // agreement. Two nulls with equal lengths do agree: neither found a match.
  if (fast == slow && fast_matched == slow_matched) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << table.name << ": " << text << " case_split " << case_split << ": "
         << (fast != nullptr ? fast : "null") << " (" << fast_matched << ") against "
         << (slow != nullptr ? slow : "null") << " (" << slow_matched << ")";
}

// The canonical spelling comes first, then the alternates that are set. The canonical one is not
// tested for null, so this is for real rows and not for the closing record.
std::vector<const char*> spellings_of(const JamoRecord& record) {
  std::vector<const char*> spellings{record.canonical};
  for (const char* alternate : record.alternates) {
    if (alternate != nullptr) spellings.push_back(alternate);
  }
  return spellings;
}

TEST(JamoTables, HaveTheirSizesAndEndWithAnEmptyRecord) {
  // In the order of all_tables(): a table added or moved there needs its size added or moved here.
  const std::size_t expected[] = {18, 8, 21, 4, 13, 14, 4, 94, 7};
  const auto tables = all_tables();
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const TableInfo& table = tables[t];
    EXPECT_EQ(table.count, expected[t]) << table.name;
    // The count leaves out the closing record, so this index is that record and not one past the
    // array.
    const JamoRecord& last = table.records[table.count];
    EXPECT_EQ(last.canonical, nullptr) << table.name;
    EXPECT_EQ(last.second, nullptr) << table.name;
    EXPECT_EQ(last.flag, 0) << table.name;
    EXPECT_EQ(last.jamo_class, 0) << table.name;
  }
}

TEST(JamoTables, RecordsAreWellFormed) {
  // Summed over all the tables, so it can only be checked after both loops.
  int with_second = 0;
  for (const TableInfo& table : all_tables()) {
    for (std::size_t row = 0; row < table.count; ++row) {
      const JamoRecord& record = table.records[row];
      SCOPED_TRACE(std::string(table.name) + " row " + std::to_string(row + 1));
      ASSERT_NE(record.canonical, nullptr);
      // The lone jamo table has 0 here because its class differs by row; a test of its own checks
      // those.
      if (table.jamo_class != 0) {
        EXPECT_EQ(record.jamo_class, table.jamo_class);
      }
      EXPECT_LE(record.flag, 1);
      bool null_seen = false;
      for (const char* alternate : record.alternates) {
        if (alternate == nullptr) null_seen = true;
        // Once a null has been seen, no later alternate may be set: x, null, y fails at y.
        EXPECT_FALSE(null_seen && alternate != nullptr) << "nulls come last";
      }
      if (record.second != nullptr) {
        ++with_second;
        ASSERT_NE(record.alternates[0], nullptr);
        EXPECT_STREQ(record.second, record.alternates[0]);
      }
      for (const char* spelling : spellings_of(record)) {
        const std::size_t length = std::strlen(spelling);
        EXPECT_GE(length, 1u);
        EXPECT_LE(length, 5u);
        for (const char* c = spelling; *c != '\0'; ++c) {
          // Capitals are not allowed in a table; they occur only in the text being matched.
          EXPECT_TRUE((*c >= 'a' && *c <= 'z') || *c == '0' || *c == '@' || *c == '_') << spelling;
        }
      }
    }
  }
  EXPECT_EQ(with_second, 10);
}

// The first hit wins, so no spelling may be hidden by an earlier record's spelling that
// begins it, and no two records may share a spelling.
TEST(JamoTables, NoSpellingIsHiddenByAnEarlierRecord) {
  for (const TableInfo& table : all_tables()) {
    for (std::size_t later = 0; later < table.count; ++later) {
      for (const char* spelling : spellings_of(table.records[later])) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
          for (const char* prefix : spellings_of(table.records[earlier])) {
            // Comparing over the length of the earlier spelling catches both faults at once. If
            // "k" stood before "kh", the first byte would be equal and "kh" could never be
            // reached; equal spellings also compare as 0. Spellings within one record are not
            // compared with each other.
            EXPECT_NE(std::strncmp(spelling, prefix, std::strlen(prefix)), 0)
                << table.name << ": '" << spelling << "' (row " << later + 1 << ") is hidden by '"
                << prefix << "' (row " << earlier + 1 << ")";
          }
        }
      }
    }
  }
}

TEST(JamoTables, LoneJamoClassesMarkTheArchaicRows) {
  // Rows count from 1 here, hence the row - 1 below. The ranges hold 7, 13 and 20 rows, which with
  // the four single ones makes 44 archaic rows out of 94.
  const auto archaic_row = [](int row) {
    return (row >= 1 && row <= 7) || (row >= 12 && row <= 24) || (row >= 56 && row <= 75) ||
           row == 86 || row == 87 || row == 93 || row == 94;
  };
  for (int row = 1; row <= 94; ++row) {
    EXPECT_EQ(kLoneJamoTable[row - 1].jamo_class, archaic_row(row) ? 0x1004 : 0x0004) << row;
  }
}

TEST(MatchJamo, GivesTheDocumentedReadings) {
  struct Case {
    JamoTableId table;
    const char* text;
    bool case_split;
    const char* canonical;  // null: no match
    int matched;
  };
  // The length counts bytes of the text, not of the canonical spelling: "ngng" gives "00" but
  // takes 4 bytes.
  const Case cases[] = {
      {JamoTableId::kVowel, "woe", true, "oe", 3},
      {JamoTableId::kVowel, "weo", true, "wo", 3},  // not "we": row 8 stands before row 9
      {JamoTableId::kVowel, "yi", true, "wi", 2},
      {JamoTableId::kInitial, "la", true, "r", 1},
      {JamoTableId::kFinal, "r", true, "l", 1},
      {JamoTableId::kDoubleFinal, "rg", true, "lk", 2},
      {JamoTableId::kLoneJamo, "ngng", true, "00", 4},
      {JamoTableId::kLoneJamo, "00", true, "00", 2},
      {JamoTableId::kLoneJamo, "qq", true, "hh", 2},
      {JamoTableId::kLoneJamo, "ng", true, "ng", 2},
      {JamoTableId::kLoneJamo, "0", true, "0", 1},
      {JamoTableId::kLoneJamo, "yoyae", true, "yoyae", 5},
      {JamoTableId::kInitial, "Kha", true, "kh", 2},
      {JamoTableId::kInitial, "KHa", true, "k", 1},  // only the first letter may be upper case
      {JamoTableId::kInitial, "KHa", false, "kh", 2},
      {JamoTableId::kInitial, "a", true, nullptr, 0},
      {JamoTableId::kInitial, "", true, nullptr, 0},
  };
  for (const Case& c : cases) {
    int matched = -1;
    const char* found = match_jamo(c.text, c.table, matched, c.case_split);
    if (c.canonical == nullptr) {
      EXPECT_EQ(found, nullptr) << c.text;
    } else {
      ASSERT_NE(found, nullptr) << c.text;
      EXPECT_STREQ(found, c.canonical) << c.text;
    }
    // Checked for failures too: without a match the length must be set to 0, not left at -1.
    EXPECT_EQ(matched, c.matched) << c.text;
  }
}

// The first-byte index must give the same record (the same pointer) as walking the table,
// for every spelling of every table in upper, lower and mixed case, followed by anything.
TEST(MatchJamo, AgreesWithTheTableWalk) {
  // A suffix can turn one spelling into a longer one, as "k" followed by "h" reads "kh".
  const char* suffixes[] = {"", "a", "h", "g", "Ae", "@", "-", "0"};
  for (const TableInfo& table : all_tables()) {
    std::vector<std::string> texts;
    // Texts come from every table, not just the one under test, so each table also meets spellings
    // it does not hold.
    for (const TableInfo& other : all_tables()) {
      for (std::size_t row = 0; row < other.count; ++row) {
        for (const char* spelling : spellings_of(other.records[row])) {
          std::string upper = spelling;
          for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          std::string first = spelling;
          first[0] = upper[0];
          // For "kh" the three forms are "kh", "KH" and "Kh", which case splitting treats
          // differently. With 8 suffixes each, a spelling gives 24 texts.
          for (const std::string& base : {std::string(spelling), upper, first}) {
            for (const char* suffix : suffixes) texts.push_back(base + suffix);
          }
        }
      }
    }
    for (const std::string& text : texts) {
      for (const bool case_split : {false, true}) {
        EXPECT_TRUE(matches_as_the_walk(table, text, case_split));
      }
    }
  }
}

// Every text of up to three bytes from letters of both cases and a few others, in every
// table, against the table walk.
TEST(MatchJamo, AgreesWithTheTableWalkOnEveryShortText) {
  std::string alphabet = "@_0-";
  for (char c = 'a'; c <= 'z'; ++c) alphabet += {c, static_cast<char>(c - 'a' + 'A')};
  // A byte above 0x7F is negative where char is signed, so this covers a first byte that must be
  // indexed as unsigned.
  alphabet += '\xe0';
  // The alphabet has 57 characters, so with the empty text there are 1 + 57 + 3249 + 185193 =
  // 188500 texts.
  std::vector<std::string> texts{""};
  for (const char a : alphabet) {
    texts.push_back(std::string(1, a));
    for (const char b : alphabet) {
      texts.push_back(std::string{a, b});
      for (const char c : alphabet) texts.push_back(std::string{a, b, c});
    }
  }
  for (const TableInfo& table : all_tables()) {
    for (const std::string& text : texts) {
      for (const bool case_split : {false, true}) {
        // ASSERT stops at the first mismatch; with nine tables and both case settings there are
        // over three million comparisons.
        ASSERT_TRUE(matches_as_the_walk(table, text, case_split));
      }
    }
  }
}

// The first-byte test that lets the reader skip a table: wherever the table walk matches,
// the test lets the byte through; and it lets through only bytes that some spelling of
// the table begins with.
TEST(MayBegin, PassesEveryByteThatBeginsAMatch) {
  for (const TableInfo& table : all_tables()) {
    // Starts at 1 because a zero byte would end the text before it began.
    for (int c = 1; c < 256; ++c) {
      bool begins = false;
      for (const JamoRecord* r = table.records; r->canonical != nullptr; ++r) {
        for (const char* spelling : spellings_of(*r)) {
          const auto first = static_cast<unsigned char>(spelling[0]);
          // Lowering c makes a capital count as a beginning too: 'K' begins whatever 'k' begins.
          begins = begins || first == std::tolower(c);
          for (const bool case_split : {false, true}) {
            // Puts c in place of the spelling's first byte, so 'K' with "kh" gives "Kh". A
            // replaced byte may still match through another spelling, which is why the walk
            // decides.
            std::string text = std::string(1, static_cast<char>(c)) + (spelling + 1);
            int matched = 0;
            if (reference::match_jamo(text.c_str(), table.records, matched, case_split) !=
                nullptr) {
              ASSERT_TRUE(may_begin(table.id, static_cast<unsigned char>(c)))
                  << table.name << ": " << text;
            }
          }
        }
      }
      // Equality checks both directions: a byte wrongly let through fails here as well as one
      // wrongly held back.
      EXPECT_EQ(may_begin(table.id, static_cast<unsigned char>(c)), begins)
          << table.name << " " << c;
    }
  }
}

}  // namespace
}  // namespace zwvx
