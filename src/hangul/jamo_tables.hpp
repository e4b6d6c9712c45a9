// The letter spellings of ZW: nine constant tables of jamo records.
//
// Each table is walked from the top by match_jamo and the first record with a spelling
// that prefixes the text wins, so the order of the rows is data: a longer spelling stands
// before every shorter one that begins it ("ch" before a lone "c" would matter, "yae"
// before "ya", "eui" before "eu"). A record of all zeros ends every table.
//
// The reader reads `canonical` and `alternates` only. `second` (a copy of the first
// alternate in ten records), `flag` and `jamo_class` (low byte: 1 initial, 2 vowel,
// 3 final, 4 lone jamo; +0x1000 for archaic letters) are carried for the other converters
// of the family and read by nothing here.
//
// The tables are inline constexpr so that the syllable and part tables are built from the
// canonical spellings at compile time. A nathsori hands on a pointer into these tables,
// which therefore never move.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zwvx {

struct JamoRecord {
  const char* canonical;
  const char* second;
  std::array<const char*, 3> alternates;
  std::uint16_t flag;
  std::uint16_t jamo_class;
};

// The nine tables, in an order that numbers the parts of a reading (reading.hpp): the
// archaic table of a part follows its modern one, and the finals come last.
enum class JamoTableId : std::uint8_t {
  kInitial,
  kArchaicInitial,
  kVowel,
  kArchaicVowel,
  kFinal,
  kDoubleFinal,
  kArchaicFinal,
  kLoneJamo,
  kConnector,
};

inline constexpr std::uint16_t kInitialClass = 0x0001;
inline constexpr std::uint16_t kVowelClass = 0x0002;
inline constexpr std::uint16_t kFinalClass = 0x0003;
inline constexpr std::uint16_t kLoneClass = 0x0004;
inline constexpr std::uint16_t kArchaic = 0x1000;

// clang-format off
inline constexpr JamoRecord kInitialTable[] = {
  {"ch", nullptr, {},                    0, kInitialClass},  // ㅊ
  {"kh", nullptr, {},                    0, kInitialClass},  // ㅋ
  {"th", nullptr, {},                    0, kInitialClass},  // ㅌ
  {"ph", nullptr, {},                    0, kInitialClass},  // ㅍ
  {"kk", nullptr, {},                    0, kInitialClass},  // ㄲ
  {"tt", nullptr, {},                    0, kInitialClass},  // ㄸ
  {"pp", nullptr, {},                    0, kInitialClass},  // ㅃ
  {"ss", nullptr, {},                    0, kInitialClass},  // ㅆ
  {"jj", nullptr, {},                    0, kInitialClass},  // ㅉ
  {"k",  "g",     {"g"},                 0, kInitialClass},  // ㄱ
  {"n",  nullptr, {},                    1, kInitialClass},  // ㄴ
  {"t",  "d",     {"d"},                 0, kInitialClass},  // ㄷ
  {"r",  "l",     {"l"},                 1, kInitialClass},  // ㄹ
  {"m",  nullptr, {},                    1, kInitialClass},  // ㅁ
  {"p",  "b",     {"b"},                 0, kInitialClass},  // ㅂ
  {"s",  nullptr, {},                    0, kInitialClass},  // ㅅ
  {"j",  nullptr, {},                    0, kInitialClass},  // ㅈ
  {"h",  nullptr, {},                    0, kInitialClass},  // ㅎ
  {},
};

inline constexpr JamoRecord kArchaicInitialTable[] = {
  {"gn", nullptr, {}, 0, kArchaic | kInitialClass},  // ㆁ
  {"pt", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅳ
  {"ps", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅄ
  {"sk", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅺ
  {"st", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅼ
  {"sp", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅽ
  {"sj", nullptr, {}, 0, kArchaic | kInitialClass},  // ㅾ
  {"z",  nullptr, {}, 0, kArchaic | kInitialClass},  // ㅿ
  {},
};

inline constexpr JamoRecord kVowelTable[] = {
  {"ae",  nullptr, {},      1, kVowelClass},  // ㅐ
  {"eui", nullptr, {},      1, kVowelClass},  // ㅢ
  {"eo",  nullptr, {},      1, kVowelClass},  // ㅓ
  {"eu",  nullptr, {},      1, kVowelClass},  // ㅡ
  {"wae", nullptr, {},      1, kVowelClass},  // ㅙ
  {"wa",  nullptr, {},      1, kVowelClass},  // ㅘ
  {"oe",  nullptr, {"woe"}, 1, kVowelClass},  // ㅚ
  {"wo",  nullptr, {"weo"}, 1, kVowelClass},  // ㅝ  ("weo" is read before "we" can match)
  {"we",  nullptr, {},      1, kVowelClass},  // ㅞ
  {"wi",  nullptr, {"yi"},  1, kVowelClass},  // ㅟ
  {"yae", nullptr, {},      1, kVowelClass},  // ㅒ
  {"yeo", nullptr, {},      1, kVowelClass},  // ㅕ
  {"ya",  nullptr, {},      1, kVowelClass},  // ㅑ
  {"ye",  nullptr, {},      1, kVowelClass},  // ㅖ
  {"yo",  nullptr, {},      1, kVowelClass},  // ㅛ
  {"yu",  nullptr, {},      1, kVowelClass},  // ㅠ
  {"a",   nullptr, {},      1, kVowelClass},  // ㅏ
  {"o",   nullptr, {},      1, kVowelClass},  // ㅗ
  {"u",   nullptr, {},      1, kVowelClass},  // ㅜ
  {"i",   nullptr, {},      1, kVowelClass},  // ㅣ
  {"e",   nullptr, {},      1, kVowelClass},  // ㅔ
  {},
};

inline constexpr JamoRecord kArchaicVowelTable[] = {
  {"yoi", nullptr, {"yoe"}, 1, kArchaic | kVowelClass},  // ㆉ
  {"yui", nullptr, {"ywi"}, 1, kArchaic | kVowelClass},  // ㆌ
  {"@i",  nullptr, {},      1, kArchaic | kVowelClass},  // ㆎ
  {"@",   nullptr, {},      1, kArchaic | kVowelClass},  // ㆍ
  {},
};

// Tried before the double final table, so that a single final consonant is preferred.
inline constexpr JamoRecord kFinalTable[] = {
  {"ch", nullptr, {},    0, kFinalClass},  // ㅊ
  {"kh", nullptr, {},    0, kFinalClass},  // ㅋ
  {"th", nullptr, {},    0, kFinalClass},  // ㅌ
  {"ph", nullptr, {},    0, kFinalClass},  // ㅍ
  {"k",  "g",     {"g"}, 0, kFinalClass},  // ㄱ
  {"n",  nullptr, {},    1, kFinalClass},  // ㄴ
  {"t",  "d",     {"d"}, 0, kFinalClass},  // ㄷ
  {"l",  "r",     {"r"}, 1, kFinalClass},  // ㄹ
  {"m",  nullptr, {},    1, kFinalClass},  // ㅁ
  {"p",  "b",     {"b"}, 0, kFinalClass},  // ㅂ
  {"s",  nullptr, {},    0, kFinalClass},  // ㅅ
  {"j",  nullptr, {},    0, kFinalClass},  // ㅈ
  {"h",  nullptr, {},    0, kFinalClass},  // ㅎ
  {},
};

// The eleven two-consonant finals, and ㅇ, ㄲ, ㅆ, whose spellings begin with a final of
// the table above and so are reached only when the single final does not fit.
inline constexpr JamoRecord kDoubleFinalTable[] = {
  {"lth", nullptr, {"rth"},             0, kFinalClass},  // ㄾ
  {"lph", nullptr, {"rph"},             0, kFinalClass},  // ㄿ
  {"ks",  nullptr, {"gs"},              0, kFinalClass},  // ㄳ
  {"nj",  nullptr, {},                  0, kFinalClass},  // ㄵ
  {"nh",  nullptr, {},                  0, kFinalClass},  // ㄶ
  {"lk",  "lg",    {"lg", "rk", "rg"},  0, kFinalClass},  // ㄺ
  {"lm",  nullptr, {"rm"},              1, kFinalClass},  // ㄻ
  {"lp",  "lb",    {"lb", "rp", "rb"},  0, kFinalClass},  // ㄼ
  {"ls",  nullptr, {"rs"},              0, kFinalClass},  // ㄽ
  {"lh",  nullptr, {"rh"},              0, kFinalClass},  // ㅀ
  {"ps",  nullptr, {"bs"},              0, kFinalClass},  // ㅄ
  {"ng",  nullptr, {},                  1, kFinalClass},  // ㅇ
  {"kk",  nullptr, {},                  0, kFinalClass},  // ㄲ
  {"ss",  nullptr, {},                  0, kFinalClass},  // ㅆ
  {},
};

inline constexpr JamoRecord kArchaicFinalTable[] = {
  {"ns",  nullptr, {}, 0, kArchaic | kFinalClass},  // ㅧ
  {"ms",  nullptr, {}, 0, kArchaic | kFinalClass},  // ㅯ
  {"z",   nullptr, {}, 0, kArchaic | kFinalClass},  // ㅿ
  {"ngs", nullptr, {}, 0, kArchaic | kFinalClass},  // ㆂ
  {},
};

// One record for each of the 93 letters of the KS X 1001 Hangul letter row, and ㅇ twice:
// "0" as the silent initial, "ng" as the final. Longer spellings come first ("yoyae" before
// "yae" and "ya"). The archaic rows are read whatever the archaic setting says.
inline constexpr JamoRecord kLoneJamoTable[] = {
  {"yoyae", nullptr, {},                      1, kArchaic | kLoneClass},  //  1 ㆈ
  {"yuyeo", nullptr, {},                      1, kArchaic | kLoneClass},  //  2 ㆊ
  {"ppng",  nullptr, {},                      1, kArchaic | kLoneClass},  //  3 ㅹ
  {"00",    nullptr, {"ngng"},                0, kArchaic | kLoneClass},  //  4 ㆀ
  {"phng",  nullptr, {},                      1, kArchaic | kLoneClass},  //  5 ㆄ
  {"yoya",  nullptr, {},                      1, kArchaic | kLoneClass},  //  6 ㆇ
  {"yuye",  nullptr, {},                      1, kArchaic | kLoneClass},  //  7 ㆋ
  {"yae",   nullptr, {},                      1, kLoneClass},             //  8 ㅒ
  {"yeo",   nullptr, {},                      1, kLoneClass},             //  9 ㅕ
  {"wae",   nullptr, {},                      1, kLoneClass},             // 10 ㅙ
  {"eui",   nullptr, {},                      1, kLoneClass},             // 11 ㅢ
  {"rth",   nullptr, {"lth"},                 0, kArchaic | kLoneClass},  // 12 ㄾ
  {"rph",   nullptr, {"lph"},                 0, kArchaic | kLoneClass},  // 13 ㄿ
  {"rks",   nullptr, {"lks", "rgs", "lgs"},   0, kArchaic | kLoneClass},  // 14 ㅩ
  {"rps",   nullptr, {"lps", "lbs", "rbs"},   0, kArchaic | kLoneClass},  // 15 ㅫ
  {"mng",   nullptr, {},                      1, kArchaic | kLoneClass},  // 16 ㅱ
  {"psk",   nullptr, {"bsk", "psg", "bsg"},   0, kArchaic | kLoneClass},  // 17 ㅴ
  {"pst",   nullptr, {"bst", "psd", "bsd"},   0, kArchaic | kLoneClass},  // 18 ㅵ
  {"pth",   nullptr, {"bth"},                 0, kArchaic | kLoneClass},  // 19 ㅷ
  {"png",   nullptr, {"bng"},                 0, kArchaic | kLoneClass},  // 20 ㅸ
  {"ngs",   nullptr, {},                      0, kArchaic | kLoneClass},  // 21 ㆂ
  {"ngz",   nullptr, {},                      0, kArchaic | kLoneClass},  // 22 ㆃ
  {"yoi",   nullptr, {"yoe"},                 1, kArchaic | kLoneClass},  // 23 ㆉ
  {"yui",   nullptr, {"ywi"},                 1, kArchaic | kLoneClass},  // 24 ㆌ
  {"kk",    nullptr, {},                      0, kLoneClass},             // 25 ㄲ
  {"ks",    nullptr, {"gs"},                  0, kLoneClass},             // 26 ㄳ
  {"nj",    nullptr, {},                      0, kLoneClass},             // 27 ㄵ
  {"nh",    nullptr, {},                      0, kLoneClass},             // 28 ㄶ
  {"tt",    nullptr, {},                      0, kLoneClass},             // 29 ㄸ
  {"rk",    nullptr, {"lk", "lg", "rg"},      0, kLoneClass},             // 30 ㄺ
  {"rm",    nullptr, {"lm"},                  0, kLoneClass},             // 31 ㄻ
  {"rp",    nullptr, {"lp", "lb", "rb"},      0, kLoneClass},             // 32 ㄼ
  {"rs",    nullptr, {"ls"},                  0, kLoneClass},             // 33 ㄽ
  {"rh",    nullptr, {"lh"},                  0, kLoneClass},             // 34 ㅀ
  {"pp",    nullptr, {},                      0, kLoneClass},             // 35 ㅃ
  {"ps",    nullptr, {"bs"},                  0, kLoneClass},             // 36 ㅄ
  {"ss",    nullptr, {},                      0, kLoneClass},             // 37 ㅆ
  {"jj",    nullptr, {},                      0, kLoneClass},             // 38 ㅉ
  {"ch",    nullptr, {},                      0, kLoneClass},             // 39 ㅊ
  {"kh",    nullptr, {},                      0, kLoneClass},             // 40 ㅋ
  {"th",    nullptr, {},                      0, kLoneClass},             // 41 ㅌ
  {"ph",    nullptr, {},                      0, kLoneClass},             // 42 ㅍ
  {"ng",    nullptr, {},                      1, kLoneClass},             // 43 ㅇ (final)
  {"ae",    nullptr, {},                      1, kLoneClass},             // 44 ㅐ
  {"ya",    nullptr, {},                      1, kLoneClass},             // 45 ㅑ
  {"eo",    nullptr, {},                      1, kLoneClass},             // 46 ㅓ
  {"ye",    nullptr, {},                      1, kLoneClass},             // 47 ㅖ
  {"wa",    nullptr, {},                      1, kLoneClass},             // 48 ㅘ
  {"oe",    nullptr, {"woe"},                 1, kLoneClass},             // 49 ㅚ
  {"yo",    nullptr, {},                      1, kLoneClass},             // 50 ㅛ
  {"wo",    nullptr, {"weo"},                 1, kLoneClass},             // 51 ㅝ
  {"we",    nullptr, {},                      1, kLoneClass},             // 52 ㅞ
  {"wi",    nullptr, {"yi"},                  1, kLoneClass},             // 53 ㅟ
  {"yu",    nullptr, {},                      1, kLoneClass},             // 54 ㅠ
  {"eu",    nullptr, {},                      1, kLoneClass},             // 55 ㅡ
  {"nn",    nullptr, {},                      0, kArchaic | kLoneClass},  // 56 ㅥ
  {"nt",    nullptr, {"nd"},                  0, kArchaic | kLoneClass},  // 57 ㅦ
  {"ns",    nullptr, {},                      0, kArchaic | kLoneClass},  // 58 ㅧ
  {"nz",    nullptr, {},                      0, kArchaic | kLoneClass},  // 59 ㅨ
  {"rt",    nullptr, {"lt", "ld", "rd"},      0, kArchaic | kLoneClass},  // 60 ㅪ
  {"rz",    nullptr, {"lz"},                  0, kArchaic | kLoneClass},  // 61 ㅬ
  {"rq",    nullptr, {"lq"},                  0, kArchaic | kLoneClass},  // 62 ㅭ
  {"mp",    nullptr, {"mb"},                  0, kArchaic | kLoneClass},  // 63 ㅮ
  {"ms",    nullptr, {},                      0, kArchaic | kLoneClass},  // 64 ㅯ
  {"mz",    nullptr, {},                      0, kArchaic | kLoneClass},  // 65 ㅰ
  {"pk",    nullptr, {"pg", "bk", "bg"},      0, kArchaic | kLoneClass},  // 66 ㅲ
  {"pt",    nullptr, {"pd", "bt", "bd"},      0, kArchaic | kLoneClass},  // 67 ㅳ
  {"pj",    nullptr, {"bj"},                  0, kArchaic | kLoneClass},  // 68 ㅶ
  {"sk",    nullptr, {"sg"},                  0, kArchaic | kLoneClass},  // 69 ㅺ
  {"sn",    nullptr, {},                      0, kArchaic | kLoneClass},  // 70 ㅻ
  {"st",    nullptr, {"sd"},                  0, kArchaic | kLoneClass},  // 71 ㅼ
  {"sp",    nullptr, {"sb"},                  0, kArchaic | kLoneClass},  // 72 ㅽ
  {"sj",    nullptr, {},                      0, kArchaic | kLoneClass},  // 73 ㅾ
  {"gn",    nullptr, {},                      0, kArchaic | kLoneClass},  // 74 ㆁ
  {"hh",    nullptr, {"qq"},                  0, kArchaic | kLoneClass},  // 75 ㆅ
  {"k",     nullptr, {"g"},                   0, kLoneClass},             // 76 ㄱ
  {"n",     nullptr, {},                      1, kLoneClass},             // 77 ㄴ
  {"t",     nullptr, {"d"},                   0, kLoneClass},             // 78 ㄷ
  {"r",     nullptr, {"l"},                   1, kLoneClass},             // 79 ㄹ
  {"m",     nullptr, {},                      1, kLoneClass},             // 80 ㅁ
  {"p",     nullptr, {"b"},                   0, kLoneClass},             // 81 ㅂ
  {"s",     nullptr, {},                      0, kLoneClass},             // 82 ㅅ
  {"0",     nullptr, {},                      0, kLoneClass},             // 83 ㅇ (initial)
  {"j",     nullptr, {},                      0, kLoneClass},             // 84 ㅈ
  {"h",     nullptr, {},                      0, kLoneClass},             // 85 ㅎ
  {"z",     nullptr, {},                      0, kArchaic | kLoneClass},  // 86 ㅿ
  {"q",     nullptr, {},                      0, kArchaic | kLoneClass},  // 87 ㆆ
  {"a",     nullptr, {},                      1, kLoneClass},             // 88 ㅏ
  {"e",     nullptr, {},                      1, kLoneClass},             // 89 ㅔ
  {"o",     nullptr, {},                      1, kLoneClass},             // 90 ㅗ
  {"u",     nullptr, {},                      1, kLoneClass},             // 91 ㅜ
  {"i",     nullptr, {},                      1, kLoneClass},             // 92 ㅣ
  {"@i",    nullptr, {},                      1, kArchaic | kLoneClass},  // 93 ㆎ
  {"@",     nullptr, {},                      1, kArchaic | kLoneClass},  // 94 ㆍ
  {},
};

// Consonants written with an underscore before or after them; read after the nath prefix
// only while archaic letters are on. The underscore is part of what is handed on.
inline constexpr JamoRecord kConnectorTable[] = {
  {"_ps", nullptr, {}, 0, kArchaic | kLoneClass},
  {"_sp", nullptr, {}, 0, kArchaic | kLoneClass},
  {"_p",  nullptr, {}, 0, kArchaic | kLoneClass},
  {"_s",  nullptr, {}, 0, kArchaic | kLoneClass},
  {"k_",  nullptr, {}, 0, kArchaic | kLoneClass},
  {"p_",  nullptr, {}, 0, kArchaic | kLoneClass},
  {"s_",  nullptr, {}, 0, kArchaic | kLoneClass},
  {},
};
// clang-format on

// The number of live records of a table (its length without the closing all-zero record).
template <std::size_t N>
constexpr std::size_t record_count(const JamoRecord (&)[N]) {
  return N - 1;
}

// The records of a table by its id.
constexpr const JamoRecord* records_of(JamoTableId table) {
  switch (table) {
    case JamoTableId::kInitial:
      return kInitialTable;
    case JamoTableId::kArchaicInitial:
      return kArchaicInitialTable;
    case JamoTableId::kVowel:
      return kVowelTable;
    case JamoTableId::kArchaicVowel:
      return kArchaicVowelTable;
    case JamoTableId::kFinal:
      return kFinalTable;
    case JamoTableId::kDoubleFinal:
      return kDoubleFinalTable;
    case JamoTableId::kArchaicFinal:
      return kArchaicFinalTable;
    case JamoTableId::kLoneJamo:
      return kLoneJamoTable;
    case JamoTableId::kConnector:
      return kConnectorTable;
  }
  return nullptr;
}

// The longest canonical spelling of a lone jamo or a connector: what a nathsori hands on.
constexpr std::size_t longest_nathsori_spelling() {
  std::size_t longest = 0;
  for (const JamoTableId table : {JamoTableId::kLoneJamo, JamoTableId::kConnector}) {
    for (const JamoRecord* record = records_of(table); record->canonical != nullptr; ++record) {
      std::size_t length = 0;
      while (record->canonical[length] != '\0') ++length;
      if (length > longest) longest = length;
    }
  }
  return longest;
}

}  // namespace zwvx
