#include "writer/lone_jamo_text.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zwvx {
namespace {

struct LoneJamoText {
  const char* key;
  const char* text;
};

// The 52 modern lone jamo, keyed by the canonical spelling that the nathsori recognizer
// returns ("0" is ㅇ as the silent initial, "ng" ㅇ as a final). A text of three numbers is
// the initial + 1, the vowel + 1 and the final, numbered as in Unicode's decomposition, with
// 0 for a part the jamo does not fill; single and doubled consonants are spelled in letters.
// clang-format off
constexpr LoneJamoText kLoneJamoTexts[] = {
  {"yae", "0 4 0"},  {"yeo", "0 7 0"},  {"wae", "0 11 0"}, {"eui", "0 20 0"},
  {"rth", "0 0 13"}, {"rph", "0 0 14"}, {"kk",  "kk"},     {"ks",  "0 0 3"},
  {"nj",  "0 0 5"},  {"nh",  "0 0 6"},  {"tt",  "tt"},     {"rk",  "0 0 9"},
  {"rm",  "0 0 10"}, {"rp",  "0 0 11"}, {"rs",  "0 0 12"}, {"rh",  "0 0 15"},
  {"pp",  "pp"},     {"ps",  "0 0 18"}, {"ss",  "ss"},     {"jj",  "jj"},
  {"ch",  "ch"},     {"kh",  "k'"},     {"th",  "t'"},     {"ph",  "p'"},
  {"ng",  "0 0 21"}, {"ae",  "0 2 0"},  {"ya",  "0 3 0"},  {"eo",  "0 5 0"},
  {"ye",  "0 8 0"},  {"wa",  "0 10 0"}, {"oe",  "0 12 0"}, {"yo",  "0 13 0"},
  {"wo",  "0 15 0"}, {"we",  "0 16 0"}, {"wi",  "0 17 0"}, {"yu",  "0 18 0"},
  {"eu",  "0 19 0"}, {"k",   "k"},      {"n",   "n"},      {"t",   "t"},
  {"r",   "r"},      {"m",   "m"},      {"p",   "p"},      {"s",   "s"},
  {"0",   "12 0 0"}, {"j",   "j"},      {"h",   "h"},      {"a",   "0 1 0"},
  {"e",   "0 6 0"},  {"o",   "0 9 0"},  {"u",   "0 14 0"}, {"i",   "0 21 0"},
  {nullptr, nullptr},
};
// clang-format on

constexpr bool longest_text_is_known() {
  std::size_t longest = 0;
  for (const LoneJamoText* entry = kLoneJamoTexts; entry->key != nullptr; ++entry) {
    longest = std::max(longest, std::string_view(entry->text).size());
  }
  return longest == kLongestLoneJamoText;
}
static_assert(longest_text_is_known());

}  // namespace

const char* lone_jamo_text(const char* spelling) {
  // The first bytes are compared before the whole keys: few keys share one.
  for (const LoneJamoText* entry = kLoneJamoTexts; entry->key != nullptr; ++entry) {
    if (entry->key[0] == spelling[0] && std::strcmp(entry->key, spelling) == 0) return entry->text;
  }
  return nullptr;
}

}  // namespace zwvx
