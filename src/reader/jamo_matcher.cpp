#include "reader/jamo_matcher.hpp"

#include <array>
#include <cstddef>

#include "common/text.hpp"
#include "reader/jamo_tables.hpp"

namespace zwvx {
namespace {

// For each table, the records that have a spelling beginning with a given byte, in table
// order. The text's first byte is always folded, and every spelling is lower case, so the
// folded first byte of the text picks the only records that can match; walking them in
// order gives the same first hit as walking the whole table.
struct FirstByteIndex {
  std::array<std::uint16_t, 257> begin{};  // rows[begin[b] .. begin[b + 1]) for byte b
  std::array<std::uint8_t, 4 * 128> rows{};
};

template <std::size_t N>
constexpr FirstByteIndex make_index(const JamoRecord (&table)[N]) {
  static_assert(N - 1 <= 128, "a jamo table is larger than its index");
  FirstByteIndex index;
  std::uint16_t next = 0;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    index.begin[byte] = next;
    for (std::size_t row = 0; row + 1 < N; ++row) {
      const JamoRecord& record = table[row];
      bool starts = static_cast<unsigned char>(record.canonical[0]) == byte;
      for (const char* alternate : record.alternates) {
        if (alternate != nullptr && static_cast<unsigned char>(alternate[0]) == byte) starts = true;
      }
      if (starts) index.rows[next++] = static_cast<std::uint8_t>(row);
    }
  }
  index.begin[256] = next;
  return index;
}

struct IndexedTable {
  const JamoRecord* records;
  FirstByteIndex index;
};

template <std::size_t N>
constexpr IndexedTable indexed(const JamoRecord (&table)[N]) {
  return {table, make_index(table)};
}

// In the order of JamoTableId.
constexpr std::array<IndexedTable, 9> kTables = {
    indexed(kInitialTable),      indexed(kArchaicInitialTable), indexed(kVowelTable),
    indexed(kArchaicVowelTable), indexed(kFinalTable),          indexed(kDoubleFinalTable),
    indexed(kArchaicFinalTable), indexed(kLoneJamoTable),       indexed(kConnectorTable),
};

// match_prefix for a spelling whose first byte is already known to match.
inline std::size_t match_rest(const char* spelling, const char* text, bool first_only) {
  std::size_t i = 1;
  for (; spelling[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((first_only ? c : to_lower(c)) != static_cast<unsigned char>(spelling[i])) return 0;
  }
  return i;
}

}  // namespace

const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split) {
  matched = 0;
  const IndexedTable& indexed_table = kTables[static_cast<std::size_t>(table)];
  const unsigned char first = to_lower(static_cast<unsigned char>(text[0]));
  const std::uint16_t end = indexed_table.index.begin[first + 1u];
  for (std::uint16_t k = indexed_table.index.begin[first]; k < end; ++k) {
    const JamoRecord& record = indexed_table.records[indexed_table.index.rows[k]];
    std::size_t length = 0;
    if (static_cast<unsigned char>(record.canonical[0]) == first) {
      length = match_rest(record.canonical, text, case_split);
    }
    for (std::size_t a = 0; length == 0 && a < record.alternates.size(); ++a) {
      const char* alternate = record.alternates[a];
      if (alternate != nullptr && static_cast<unsigned char>(alternate[0]) == first) {
        length = match_rest(alternate, text, case_split);
      }
    }
    if (length != 0) {
      matched = static_cast<int>(length);
      return record.canonical;
    }
  }
  return nullptr;
}

}  // namespace zwvx
