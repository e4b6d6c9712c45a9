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

// The distinct first bytes of a record's spellings, at most four.
struct FirstBytes {
  std::array<unsigned char, 4> bytes{};
  std::size_t count = 0;
};

constexpr FirstBytes first_bytes(const JamoRecord& record) {
  FirstBytes result;
  const auto add = [&](const char* spelling) {
    if (spelling == nullptr) return;
    const auto byte = static_cast<unsigned char>(spelling[0]);
    for (std::size_t i = 0; i < result.count; ++i) {
      if (result.bytes[i] == byte) return;
    }
    result.bytes[result.count++] = byte;
  };
  add(record.canonical);
  for (const char* alternate : record.alternates) add(alternate);
  return result;
}

template <std::size_t N>
constexpr FirstByteIndex make_index(const JamoRecord (&table)[N]) {
  static_assert(N - 1 <= 128, "a jamo table is larger than its index");
  FirstByteIndex index;
  std::array<std::uint16_t, 257> count{};
  for (std::size_t row = 0; row + 1 < N; ++row) {
    const FirstBytes first = first_bytes(table[row]);
    for (std::size_t i = 0; i < first.count; ++i) ++count[first.bytes[i]];
  }
  for (std::size_t byte = 0; byte < 256; ++byte) {
    index.begin[byte + 1] = static_cast<std::uint16_t>(index.begin[byte] + count[byte]);
  }
  std::array<std::uint16_t, 257> next = index.begin;
  for (std::size_t row = 0; row + 1 < N; ++row) {  // in table order within each byte
    const FirstBytes first = first_bytes(table[row]);
    for (std::size_t i = 0; i < first.count; ++i) {
      index.rows[next[first.bytes[i]]++] = static_cast<std::uint8_t>(row);
    }
  }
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
