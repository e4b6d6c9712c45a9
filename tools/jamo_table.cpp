// Prints the table of the ZW spellings of every jamo, from the reader's own tables, for the
// README (Markdown, the default) or the manual page (--roff). Each spelling is the canonical
// one, which --to=zw writes, followed by the others the reader takes.
//
//     jamo_table [--roff]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "hangul/jamo_tables.hpp"
#include "hangul/script.hpp"

namespace {

using zwvx::JamoRecord;

// A record's spellings: "k, g".
std::string spellings(const JamoRecord& record) {
  std::string text = record.canonical;
  for (const char* alternate : record.alternates) {
    if (alternate != nullptr) text += std::string(", ") + alternate;
  }
  return text;
}

// The compatibility letter of the lone jamo that a record's canonical spelling also spells.
char16_t letter_of(const JamoRecord& record) {
  for (std::size_t row = 0; row < zwvx::kLoneJamoLetters.size(); ++row) {
    const JamoRecord& lone = zwvx::kLoneJamoTable[row];
    if (std::string_view(lone.canonical) == record.canonical) return zwvx::kLoneJamoLetters[row];
    for (const char* alternate : lone.alternates) {
      if (alternate != nullptr && std::string_view(alternate) == record.canonical) {
        return zwvx::kLoneJamoLetters[row];
      }
    }
  }
  std::fprintf(stderr, "jamo_table: no letter spells \"%s\"\n", record.canonical);
  std::exit(1);
}

struct Row {
  std::string places[3];  // initial, vowel, final
};

void add(std::map<char16_t, Row>& rows, const JamoRecord* records, int place) {
  for (const JamoRecord* record = records; record->canonical != nullptr; ++record) {
    const bool archaic = (record->jamo_class & zwvx::kArchaic) != 0;
    rows[letter_of(*record)].places[place] = spellings(*record) + (archaic ? " (seox)" : "");
  }
}

std::string utf8(char16_t letter) {
  char text[4];
  return {text, zwvx::put_utf8(letter, text)};
}

}  // namespace

int main(int argc, char** argv) {
  const bool roff = argc > 1 && std::string_view(argv[1]) == "--roff";
  std::map<char16_t, Row> rows;  // in the order of the compatibility jamo
  add(rows, zwvx::kInitialTable, 0);
  add(rows, zwvx::kArchaicInitialTable, 0);
  add(rows, zwvx::kVowelTable, 1);
  add(rows, zwvx::kArchaicVowelTable, 1);
  add(rows, zwvx::kFinalTable, 2);
  add(rows, zwvx::kDoubleFinalTable, 2);
  add(rows, zwvx::kArchaicFinalTable, 2);
  rows[u'\u3147'].places[0] = "(none: silent)";  // ㅇ, which no letter spells as an initial
  if (roff) {
    std::printf(".TS\nl l l l.\nLetter\tInitial\tVowel\tFinal\n");
  } else {
    std::printf("| Letter | Initial | Vowel | Final |\n|---|---|---|---|\n");
  }
  for (const auto& [letter, row] : rows) {
    const std::string name = utf8(letter);
    if (roff) {
      std::printf("%s\t%s\t%s\t%s\n", name.c_str(), row.places[0].c_str(), row.places[1].c_str(),
                  row.places[2].c_str());
    } else {
      std::printf("| %s | %s | %s | %s |\n", name.c_str(), row.places[0].c_str(),
                  row.places[1].c_str(), row.places[2].c_str());
    }
  }
  if (roff) std::printf(".TE\n");
  return 0;
}
