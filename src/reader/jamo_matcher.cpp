#include "reader/jamo_matcher.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "common/text.hpp"
#include "hangul/jamo_tables.hpp"

namespace zwvx {
namespace {

// Each table as a trie of its spellings, canonical and alternates, built at compile time.
// Walking the text down the trie meets every spelling that prefixes it; the winner is the
// one the documented walk would take: the first record in table order, and within it the
// first spelling in the order canonical, alternates. So each match costs at most five
// steps of the trie instead of a comparison with every spelling of the table.
//
// Spellings use a-z, '0', '@' and '_'; every other byte leaves the trie.
constexpr int kSymbols = 30;
constexpr int symbol_of(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c == '0') return 27;
  if (c == '@') return 28;
  if (c == '_') return 29;
  return 0;
}

constexpr std::array<std::uint8_t, 256> make_symbols() {
  std::array<std::uint8_t, 256> symbols{};
  for (int c = 0; c < 256; ++c)
    symbols[c] = static_cast<std::uint8_t>(symbol_of(static_cast<unsigned char>(c)));
  return symbols;
}
// The symbol of a byte as it stands, and of the byte folded to lower case.
constexpr std::array<std::uint8_t, 256> kSymbol = make_symbols();
constexpr std::array<std::uint8_t, 256> make_folded_symbols() {
  std::array<std::uint8_t, 256> symbols{};
  for (int c = 0; c < 256; ++c) symbols[c] = kSymbol[to_lower(static_cast<unsigned char>(c))];
  return symbols;
}
constexpr std::array<std::uint8_t, 256> kFoldedSymbol = make_folded_symbols();

// A spelling's place in the walk: record * 4 + its position among the record's spellings.
constexpr std::int16_t kNoSpelling = 0x7fff;

struct TrieNode {
  std::array<std::uint16_t, kSymbols> child{};  // 0: no child (the root is never a child)
  std::int16_t spelling = kNoSpelling;          // the spelling that ends here, if any
  std::uint8_t length = 0;                      // its length
};

template <std::size_t N>
constexpr std::size_t node_count(const JamoRecord (&table)[N]) {
  std::size_t count = 1;
  for (std::size_t row = 0; row + 1 < N; ++row) {
    count += std::char_traits<char>::length(table[row].canonical);
    for (const char* alternate : table[row].alternates) {
      if (alternate != nullptr) count += std::char_traits<char>::length(alternate);
    }
  }
  return count;  // an upper bound: shared prefixes share nodes
}

template <std::size_t Nodes>
struct Trie {
  std::array<TrieNode, Nodes> nodes{};
  const JamoRecord* records = nullptr;
};

template <std::size_t Nodes, std::size_t N>
constexpr Trie<Nodes> make_trie(const JamoRecord (&table)[N]) {
  Trie<Nodes> trie;
  trie.records = table;
  std::size_t used = 1;
  for (std::size_t row = 0; row + 1 < N; ++row) {
    const JamoRecord& record = table[row];
    const char* spellings[4] = {record.canonical, record.alternates[0], record.alternates[1],
                                record.alternates[2]};
    for (std::size_t k = 0; k < 4 && spellings[k] != nullptr; ++k) {
      std::size_t node = 0;
      std::size_t length = 0;
      for (const char* c = spellings[k]; *c != '\0'; ++c, ++length) {
        const int symbol = symbol_of(static_cast<unsigned char>(*c));
        if (symbol == 0) throw "a spelling holds a byte outside the trie's alphabet";
        if (trie.nodes[node].child[symbol] == 0) {
          trie.nodes[node].child[symbol] = static_cast<std::uint16_t>(used++);
        }
        node = trie.nodes[node].child[symbol];
      }
      const auto key = static_cast<std::int16_t>(row * 4 + k);
      if (key < trie.nodes[node].spelling) {
        trie.nodes[node].spelling = key;
        trie.nodes[node].length = static_cast<std::uint8_t>(length);
      }
    }
  }
  return trie;
}

#define ZWVX_TRIE(name, table) constexpr auto name = make_trie<node_count(table)>(table)
ZWVX_TRIE(kLoneJamoTrie, kLoneJamoTable);
ZWVX_TRIE(kConnectorTrie, kConnectorTable);
#undef ZWVX_TRIE

template <std::size_t Nodes>
JamoMatch walk(const Trie<Nodes>& trie, const char* text, bool case_split) {
  JamoMatch match;
  // The first byte is always folded; the others only when case splitting is off.
  const std::uint8_t first = kFoldedSymbol[static_cast<unsigned char>(text[0])];
  std::size_t node = trie.nodes[0].child[first];
  if (first == 0 || node == 0) return match;
  const std::array<std::uint8_t, 256>& rest = case_split ? kSymbol : kFoldedSymbol;
  std::int16_t best = kNoSpelling;
  for (std::size_t i = 1;; ++i) {
    const TrieNode& here = trie.nodes[node];
    if (here.spelling < best) {
      best = here.spelling;
      match.matched = here.length;
    }
    const std::uint8_t symbol = rest[static_cast<unsigned char>(text[i])];
    if (symbol == 0) break;
    node = here.child[symbol];
    if (node == 0) break;
  }
  if (best != kNoSpelling) {
    match.canonical = trie.records[best / 4].canonical;
  }
  return match;
}

// A table in one level, with an entry for every three numbers of bytes in base `kBase`:
// `number_of` gives a byte's number, 0 for a byte that no spelling holds. Filled from the
// last spelling in priority order to the first, so that the first-hit spelling is the one
// left in every entry.
template <int kBase, typename NumberOf, std::size_t N>
constexpr auto make_entries(const JamoRecord (&table)[N], NumberOf number_of) {
  static_assert(N - 1 < 31, "row numbers take five bits");
  std::array<std::uint8_t, kBase * kBase * kBase> entries{};
  for (std::size_t row = N - 1; row-- > 0;) {
    const JamoRecord& record = table[row];
    const char* spellings[4] = {record.canonical, record.alternates[0], record.alternates[1],
                                record.alternates[2]};
    for (int k = 3; k >= 0; --k) {
      const char* spelling = spellings[k];
      if (spelling == nullptr) continue;
      const std::size_t length = std::char_traits<char>::length(spelling);
      if (length > 3) throw "a spelling looked up by three bytes is longer";
      int prefix = 0;
      for (std::size_t i = 0; i < 3; ++i) {
        const int number = i < length ? number_of(static_cast<unsigned char>(spelling[i])) : 0;
        if (i < length && number == 0) throw "a spelling holds a byte that has no number";
        prefix = prefix * kBase + number;
      }
      int span = 1;  // keys that begin with the spelling: the rest of the key is free
      for (std::size_t i = length; i < 3; ++i) span *= kBase;
      for (int key = prefix; key < prefix + span; ++key) {
        entries[key] = static_cast<std::uint8_t>((row + 1) | length << 5);
      }
    }
  }
  return entries;
}

// The modern tables, by letter numbers in base 27.
using PrefixEntries = std::array<std::uint8_t, 27 * 27 * 27>;
template <std::size_t N>
constexpr PrefixEntries make_prefix_entries(const JamoRecord (&table)[N]) {
  return make_entries<27>(table, [](unsigned char c) { return int{letter_number(c)}; });
}

// The archaic tables of the syllable reader, whose spellings hold the other symbols of
// the trie too, by symbols in base kSymbols: three loads instead of a walk.
using SymbolEntries = std::array<std::uint8_t, kSymbols * kSymbols * kSymbols>;
template <std::size_t N>
constexpr SymbolEntries make_symbol_entries(const JamoRecord (&table)[N]) {
  return make_entries<kSymbols>(table, symbol_of);
}
constexpr SymbolEntries kArchaicInitialEntries = make_symbol_entries(kArchaicInitialTable);
constexpr SymbolEntries kArchaicVowelEntries = make_symbol_entries(kArchaicVowelTable);
constexpr SymbolEntries kArchaicFinalEntries = make_symbol_entries(kArchaicFinalTable);

// The entry of the text's first three bytes: the first folded to lower case, the others
// only without case splitting; none is read past a byte outside the symbols, which no
// spelling holds (the NUL that ends a line among them).
std::uint8_t symbol_entry(const SymbolEntries& entries, const char* text, bool case_split) {
  const int first = kFoldedSymbol[static_cast<unsigned char>(text[0])];
  if (first == 0) return 0;
  const std::array<std::uint8_t, 256>& rest = case_split ? kSymbol : kFoldedSymbol;
  const int second = rest[static_cast<unsigned char>(text[1])];
  const int third = second == 0 ? 0 : rest[static_cast<unsigned char>(text[2])];
  return entries[(first * kSymbols + second) * kSymbols + third];
}

template <std::size_t N>
JamoMatch look_up(const JamoRecord (&table)[N], std::uint8_t entry) {
  if (entry == 0) return {};
  const int row = prefix_row(entry);
  const char* canonical = table[row].canonical;
  return {canonical, static_cast<std::uint8_t>(prefix_matched(entry))};
}

// Whether the entries of the pair of first letters differ by the third letter.
constexpr bool needs_third(const PrefixEntries& entries, int pair) {
  for (int third = 1; third < 27; ++third) {
    if (entries[pair * 27 + third] != entries[pair * 27]) return true;
  }
  return false;
}

// The checks that let a key be taken past a non-letter (prefix_key).
constexpr const PrefixEntries& checked(const PrefixEntries& entries) {
  for (int pair = 0; pair < kPrefixPairs; ++pair) {
    if (pair < 27 && entries[pair * 27] != 0) throw "a key without a first letter has an entry";
    if (pair % 27 == 0 && needs_third(entries, pair)) throw "a single letter needs a third";
  }
  return entries;
}

constexpr PairTable make_pair_table(const PrefixEntries& entries) {
  checked(entries);
  PairTable table{};
  for (int pair = 0; pair < kPrefixPairs; ++pair) {
    if (needs_third(entries, pair)) throw "a table by pairs has a spelling of three letters";
    table[pair] = entries[pair * 27];
  }
  return table;
}

constexpr ThirdLetterTable make_third_letter_table(const PrefixEntries& entries) {
  checked(entries);
  ThirdLetterTable table{};
  for (int pair = 0; pair < kPrefixPairs; ++pair) {
    const std::uint8_t entry = entries[pair * 27];
    table[pair] = {entry, 31, 0, 0};
    for (int third = 1; third < 27; ++third) {
      const std::uint8_t extended = entries[pair * 27 + third];
      if (extended == entry) continue;
      // What matches without the third letter matches with it, so an entry of the pair's
      // is never lost; and one letter at most extends a pair.
      if (entry != 0 && extended == 0) throw "a third letter loses a match";
      if (table[pair].third != 31) throw "two third letters extend one pair";
      table[pair] = {entry, static_cast<std::uint8_t>(third), extended, 0};
    }
  }
  return table;
}

constexpr KeyTable make_key_table(const ThirdLetterTable& table) {
  KeyTable entries{};
  for (int pair = 0; pair < kPrefixPairs; ++pair) {
    for (int third = 0; third < 27; ++third) {
      const auto key = static_cast<std::uint16_t>(pair << 5 | third);
      entries[key] = prefix_entry(table, key);
    }
  }
  return entries;
}

}  // namespace

constexpr PairTable kInitialPrefixes = make_pair_table(make_prefix_entries(kInitialTable));
constexpr ThirdLetterTable kVowelPrefixes =
    make_third_letter_table(make_prefix_entries(kVowelTable));
constexpr PairTable kFinalPrefixes = make_pair_table(make_prefix_entries(kFinalTable));
constexpr ThirdLetterTable kDoubleFinalPrefixes =
    make_third_letter_table(make_prefix_entries(kDoubleFinalTable));
constexpr KeyTable kVowelsByKey = make_key_table(kVowelPrefixes);

JamoMatch find_jamo(const char* text, JamoTableId table, bool case_split) {
  switch (table) {
    case JamoTableId::kInitial:
      return look_up(kInitialTable, prefix_entry(kInitialPrefixes, text, case_split));
    case JamoTableId::kArchaicInitial:
      return look_up(kArchaicInitialTable, symbol_entry(kArchaicInitialEntries, text, case_split));
    case JamoTableId::kVowel:
      return look_up(kVowelTable, prefix_entry(kVowelPrefixes, text, case_split));
    case JamoTableId::kArchaicVowel:
      return look_up(kArchaicVowelTable, symbol_entry(kArchaicVowelEntries, text, case_split));
    case JamoTableId::kFinal:
      return look_up(kFinalTable, prefix_entry(kFinalPrefixes, text, case_split));
    case JamoTableId::kDoubleFinal:
      return look_up(kDoubleFinalTable, prefix_entry(kDoubleFinalPrefixes, text, case_split));
    case JamoTableId::kArchaicFinal:
      return look_up(kArchaicFinalTable, symbol_entry(kArchaicFinalEntries, text, case_split));
    case JamoTableId::kLoneJamo:
      return walk(kLoneJamoTrie, text, case_split);
    case JamoTableId::kConnector:
      return walk(kConnectorTrie, text, case_split);
  }
  return {};
}

namespace {

// For each table, a bit per byte: whether a spelling of it begins with the byte folded.
constexpr auto make_first_bytes() {
  std::array<std::array<std::uint64_t, 4>, 9> firsts{};
  const auto set = [&firsts](int table, unsigned char c) {
    firsts[table][c / 64] |= std::uint64_t{1} << (c % 64);
  };
  for (int t = 0; t < 9; ++t) {
    for (const JamoRecord* r = records_of(static_cast<JamoTableId>(t)); r->canonical != nullptr;
         ++r) {
      for (const char* spelling :
           {r->canonical, r->alternates[0], r->alternates[1], r->alternates[2]}) {
        if (spelling == nullptr) continue;
        const auto first = static_cast<unsigned char>(spelling[0]);
        set(t, first);  // spellings are lower case: the byte, or its capital, folds to it
        if (is_lower(first)) set(t, static_cast<unsigned char>(first - ('a' - 'A')));
      }
    }
  }
  return firsts;
}
constexpr auto kFirstBytes = make_first_bytes();

}  // namespace

std::uint8_t archaic_entry(JamoTableId table, const char* text, bool case_split) {
  switch (table) {
    case JamoTableId::kArchaicInitial:
      return symbol_entry(kArchaicInitialEntries, text, case_split);
    case JamoTableId::kArchaicVowel:
      return symbol_entry(kArchaicVowelEntries, text, case_split);
    case JamoTableId::kArchaicFinal:
      return symbol_entry(kArchaicFinalEntries, text, case_split);
    default:
      return 0;
  }
}

bool may_begin(JamoTableId table, unsigned char c) {
  return (kFirstBytes[static_cast<std::size_t>(table)][c / 64] >> (c % 64) & 1) != 0;
}

const char* match_jamo(const char* text, JamoTableId table, int& matched, bool case_split) {
  const JamoMatch match = find_jamo(text, table, case_split);
  matched = match.matched;
  return match.canonical;
}

}  // namespace zwvx
