/*
 * Reads romanized Korean text one position at a time and hands what it finds to an OutputWriter,
 * recomputing every reading from scratch. scan_line drives the rest: at each position it tries
 * double-byte text, ks escapes, switch marks, Nathsori and then a syllable, and what none of them
 * takes goes out as plain text. Reader::read_syllable decides where a syllable ends by calling
 * itself on the text after it, and takes each jamo through match_jamo. spell_zw runs the same
 * reader the other way round, to learn where a written word needs delimiters. The spelling tables
 * serve find_syllable, which turns a spelling back into its index. Text must end in a NUL, since
 * boundary tests and mark comparisons read up to it.
 */
#include "reference.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/text.hpp"
#include "hangul/syllables.hpp"
#include "reader/nathsori_reader.hpp"

namespace zwvx {
namespace {

// A syllable's spelling: at most 7 letters in either notation, and its NUL.
struct Spelling {
  std::array<char, 8> text{};
};
static_assert(sizeof(Spelling) == 8);

// Runs at compile time for the two tables below, so a spelling longer than 7 letters stops the
// build at the throw. The array starts zero-filled and the last byte is never written, which
// leaves the terminating NUL in place.
constexpr Spelling concatenate(const char* a, const char* b, const char* c) {
  Spelling spelling;
  std::size_t n = 0;
  for (const char* part : {a, b, c}) {
    for (; *part != '\0'; ++part) {
      if (n + 1 >= spelling.text.size()) throw "a syllable spelling is longer than 7 letters";
      spelling.text[n++] = *part;
    }
  }
  return spelling;
}

// The spelling table of one notation, from the spellings of single jamo in it.
using JamoSpeller = const char* (*)(int);
constexpr auto build_spelling_table(JamoSpeller initial, JamoSpeller vowel, JamoSpeller final) {
  std::array<Spelling, kSyllableCount> table{};
  for (int i = 0; i < kSyllableCount; ++i) {
    const JamoParts p = jamo_parts(static_cast<std::int16_t>(i));
    table[i] = concatenate(initial(p.initial), vowel(p.vowel), final(p.final));
  }
  return table;
}

constexpr std::array<Spelling, kSyllableCount> kZwTable =
    build_spelling_table(zw_initial, zw_vowel, zw_final);
constexpr std::array<Spelling, kSyllableCount> kVxTable =
    build_spelling_table(vx_initial, vx_vowel, vx_final);

}  // namespace

// The index is not checked: the -1 that find_syllable gives for an unknown spelling must not be
// passed on to here.
const char* zw_spelling(std::int16_t index) {
  return kZwTable[index].text.data();
}
const char* vx_spelling(std::int16_t index) {
  return kVxTable[index].text.data();
}

}  // namespace zwvx

namespace zwvx::reference {
namespace {

// Tells whether a word ends at `text`. `at_flag` makes "@" count as part of the word, because it
// can be an archaic vowel, and `case_flag` lets a capital start a new word. The delimiter is
// tested even among letters: with the delimiter "x", "kaxka" has a boundary after "ka".
int is_boundary(const char* text, const Settings& settings, int case_flag, int at_flag) {
  const unsigned char c = static_cast<unsigned char>(*text);
  if (at_flag && c == '@') return 0;
  if (c >= 0x80) return 1;
  if (!is_letter(c)) return 1;
  if (c == static_cast<unsigned char>(settings.delimiter)) return 1;
  if (case_flag && is_upper(c)) return 1;
  return 0;
}

// The code of the part whose record has the canonical spelling `canonical` (a pointer
// into the table), as the program's readings number the parts.
std::uint32_t code_of_match(JamoTableId table, const char* canonical) {
  // Compares pointers, not text, so `canonical` has to come from this same table. The 0 for no
  // match doubles as "not set yet" in read_syllable.
  const JamoRecord* const records = records_of(table);
  for (int row = 0; records[row].canonical != nullptr; ++row) {
    if (records[row].canonical == canonical) return code_of(table, row);
  }
  return 0;
}

}  // namespace

// The first record that matches wins, in table order, even if a later one would take more text;
// reordering a table therefore changes readings. Within a record the canonical spelling goes
// before its alternates.
const char* match_jamo(const char* text, const JamoRecord* table, int& matched, bool case_split) {
  matched = 0;
  for (const JamoRecord* record = table; record->canonical != nullptr; ++record) {
    std::size_t n = match_prefix(record->canonical, text, case_split);
    for (int a = 0; n == 0 && a < 3 && record->alternates[a] != nullptr; ++a) {
      n = match_prefix(record->alternates[a], text, case_split);
    }
    if (n != 0) {
      matched = static_cast<int>(n);
      return record->canonical;
    }
  }
  return nullptr;
}

const char* read_nathsori(const char* text, const Settings& settings, int& consumed,
                          int& vowel_found) {
  const auto walk = [](const char* at, JamoTableId table, int& matched, bool case_split) {
    return match_jamo(at, records_of(table), matched, case_split);
  };
  vowel_found = 0;  // a lone jamo, not a syllable
  return read_nathsori_by(walk, text, settings, consumed);
}

const char* Reader::read_syllable(const char* text, int remaining, int& consumed, int& vowel_found,
                                  int initial_required) {
  // The activation is counted before the test, so a budget of 0 throws on the first call, while a
  // negative one never does.
  if (++activations_ > budget_ && budget_ >= 0) throw OverBudget{};
  if (trace_ != nullptr) *trace_ += std::string("zwsyllable(\"") + text + "\")";
  const bool cs = settings_.case_split;
  const bool archaic = settings_.archaic_letters;
  char spelling[20] = {};
  consumed = 0;
  vowel_found = 0;
  int n = 0;
  const char* s = nullptr;
  std::uint32_t initial = 0;
  std::uint32_t vowel = 0;
  std::uint32_t final = 0;
  // Archaic initials go first, and the modern table is asked only if none matched.
  if (archaic) s = match_jamo(text, kArchaicInitialTable, n, cs);
  if (s != nullptr) initial = code_of_match(JamoTableId::kArchaicInitial, s);
  if (s == nullptr) s = match_jamo(text, kInitialTable, n, cs);
  if (s != nullptr && initial == 0) initial = code_of_match(JamoTableId::kInitial, s);
  if (s != nullptr) {
    std::strcat(spelling, s);
    consumed += n;
    text += n;
    remaining -= n;
    if (remaining <= 0) return nullptr;
    // An initial needs its vowel in the same word, so "k-a" gives nothing. "@" is no boundary
    // here, as it may be that vowel.
    if (reference::is_boundary(text, settings_, cs, 1)) return nullptr;
  } else if (initial_required) {
    // Set for the look-ahead after a final: the text there must begin with a consonant. This is
    // why "kangi" reads as kan and ki, not as kang and i.
    return nullptr;
  }
  s = nullptr;
  if (archaic) s = match_jamo(text, kArchaicVowelTable, n, cs);
  if (s != nullptr) vowel = code_of_match(JamoTableId::kArchaicVowel, s);
  if (s == nullptr) s = match_jamo(text, kVowelTable, n, cs);
  if (s == nullptr) return nullptr;
  if (vowel == 0) vowel = code_of_match(JamoTableId::kVowel, s);
  std::strcat(spelling, s);
  vowel_found = 1;
  consumed += n;
  text += n;
  remaining -= n;
  // A syllable without a final is preferred: it stands if the word ends here or if the rest reads
  // as a syllable. "kakka" gives "ka" because "kka" reads on its own.
  bool ok = remaining <= 0 || reference::is_boundary(text, settings_, cs, 1);
  if (!ok) {
    int scratch_consumed = 0;
    int scratch_vowel = 0;
    ok = read_syllable(text, remaining, scratch_consumed, scratch_vowel, 0) != nullptr;
  }
  if (!ok) {
    const JamoRecord* tables[3] = {kArchaicFinalTable, kFinalTable, kDoubleFinalTable};
    const JamoTableId ids[3] = {JamoTableId::kArchaicFinal, JamoTableId::kFinal,
                                JamoTableId::kDoubleFinal};
    // Each table offers only its first match, and the next table is tried when that one leaves
    // unreadable text. In "hangug", "ngug" does not read after "ha", but the final n leaves "gug",
    // which does. In "kang", n would leave a lone "g", so ng is taken.
    for (int t = archaic ? 0 : 1; t < 3 && !ok; ++t) {
      s = match_jamo(text, tables[t], n, cs);
      if (s == nullptr) continue;
      int scratch_consumed = 0;
      int scratch_vowel = 0;
      // After a final "@" does end the word, unlike after a vowel.
      if (remaining - n <= 0 || reference::is_boundary(text + n, settings_, cs, 0) ||
          read_syllable(text + n, remaining - n, scratch_consumed, scratch_vowel, 1) != nullptr) {
        consumed += n;
        std::strcat(spelling, s);
        final = code_of_match(ids[t], s);
        ok = true;
      }
    }
    if (!ok) return nullptr;
  }
  // Stored only now, because look-ahead calls that succeeded have written their own syllable and
  // reading into the same members. The returned pointer holds until the next successful call.
  std::strcpy(syllable_, spelling);
  reading_ = Reading::of(consumed, initial, vowel, final);
  return syllable_;
}

std::string spell_zw(const std::vector<Reading>& syllables, bool delimited,
                     const Settings& settings) {
  std::string text = delimited ? std::string(1, settings.delimiter) : std::string();
  // Goes backwards because whether a syllable needs a delimiter depends on the final form of the
  // text after it.
  for (std::size_t i = syllables.size(); i-- > 0;) {
    char spelling[20];
    const std::size_t length = syllables[i].write_spelling(spelling);
    const std::string candidate = std::string(spelling, length) + text;
    Reader reader(settings);
    int consumed = 0;
    int vowel_found = 0;
    const bool read = reader.read_syllable(candidate.c_str(), static_cast<int>(candidate.size()),
                                           consumed, vowel_found, 0) != nullptr;
    // One delimiter after a syllable is taken for its own, but for the last one's.
    const bool reads_back = read && consumed == static_cast<int>(length) &&
                            (reader.reading().bits() & ~0xFFu) == (syllables[i].bits() & ~0xFFu) &&
                            (i + 1 == syllables.size() || candidate[length] != settings.delimiter);
    // For the syllables kang and i, the candidate "kangi" reads back as kan with 3 letters instead
    // of 4, so the text becomes "kang-i".
    text = reads_back ? candidate : std::string(spelling, length) + settings.delimiter + text;
  }
  return text;
}

// The start values are positions in the syllable table and must follow its order; a spelling that
// stood before its start would not be found. "kha" is searched from 1890, "ka" from 0, and other
// first letters, such as vowels, from 1353. Gives -1 if nothing matches.
std::int16_t find_syllable(const char* spelling) {
  const char a = spelling[0];
  const char b = a == '\0' ? '\0' : spelling[1];
  int start = 1353;
  switch (a) {
    case 'k':
      start = b == 'h' ? 1890 : 0;
      break;
    case 'n':
      start = 291;
      break;
    case 't':
      start = b == 'h' ? 1997 : 432;
      break;
    case 'r':
      start = 646;
      break;
    case 'm':
      start = 773;
      break;
    case 'p':
      start = b == 'h' ? 2103 : 902;
      break;
    case 's':
      start = 1104;
      break;
    case 'j':
      start = 1561;
      break;
    case 'c':
      start = 1778;
      break;
    case 'h':
      start = 2208;
      break;
    default:
      break;
  }
  for (int i = start; i < kSyllableCount; ++i) {
    if (std::strcmp(spelling, zw_spelling(static_cast<std::int16_t>(i))) == 0) {
      return static_cast<std::int16_t>(i);
    }
  }
  return -1;
}

template <typename N>
void scan_line(const char* line, int length, bool translate, const Settings& settings,
               RunState& state, OutputWriter<N>& writer) {
  // A null line stands for the end of the input.
  if (line == nullptr) {
    writer.end_input();
    return;
  }
  if (!translate) {
    writer.copy_line(line, static_cast<std::size_t>(length));
    return;
  }
  writer.begin_line(false);  // the line's width; every unit traced and tested for output
  Reader reader(settings);
  const char* p = line;
  int r = length;
  // An empty mark matches without moving `p`. Remembering where one last switched keeps two empty
  // marks from switching back and forth forever at one position; instead they alternate from unit
  // to unit.
  const char* empty_switch = nullptr;  // the program's rule for two empty marks
  const auto mark_matches = [&](const char* mark) {
    const std::size_t n = std::strlen(mark);
    if (n == 0) return p != empty_switch;
    return std::strncmp(p, mark, n) == 0;
  };
  // Capitals and lower case run on together here, while "@" and the delimiter end the run.
  const auto letter_run = [&](const char* q) {
    int k = 0;
    while (!reference::is_boundary(q + k, settings, 0, 0)) ++k;
    return k;
  };
  const auto plain = [&](const char* q, int n) {
    writer.write_plain(q, static_cast<std::size_t>(n));
  };
  while (r > 0) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A byte in these ranges takes the next one with it, so that the second byte is not examined
    // as a letter or a mark. If it is the line's last byte, `r` drops to -1 and the loop ends.
    if ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      plain(p, r >= 2 ? 2 : 1);
      p += 2;
      r -= 2;
      continue;
    }
    unsigned x = 0;
    unsigned y = 0;
    // Tested before the marks, so escapes pass through in either mode. Nine bytes are the length
    // of "<ks:b0a1>", and near the end of the line only what is left is written.
    if (std::sscanf(p, "<ks:%02x%02x>", &x, &y) == 2) {
      plain(p, r >= 9 ? 9 : r);
      p += 9;
      r -= 9;
      continue;
    }
    if (state.zw_active) {
      if (mark_matches(settings.zw_off_mark.data())) {
        const int n = static_cast<int>(std::strlen(settings.zw_off_mark.data()));
        if (n == 0) empty_switch = p;
        p += n;
        r -= n;
        state.zw_active = 0;
        continue;
      }
      bool check_ok = true;
      int caps = 0;
      while (is_upper(static_cast<unsigned char>(p[caps]))) ++caps;
      // A run starting with two or more capitals is translated only if syllables fill it exactly.
      // "AI" reads as a and i and passes; "KHa" does not read and stays plain. A count below zero
      // means that a syllable reached past the run, as one with "@" can.
      if (settings.case_split && caps >= 2) {
        int n = letter_run(p);
        const char* q = p;
        check_ok = false;
        for (;;) {
          int consumed = 0;
          int vowel = 0;
          if (reader.read_syllable(q, static_cast<int>(line + length - q), consumed, vowel, 0) ==
              nullptr) {
            break;
          }
          q += consumed;
          n -= consumed;
          if (n == 0) {
            check_ok = true;
            break;
          }
          if (n < 0) break;
        }
      }
      if (check_ok) {
        int consumed = 0;
        int vowel = 0;
        const char* s = reference::read_nathsori(p, settings, consumed, vowel);
        if (s != nullptr) {
          writer.write_nathsori(s, std::strlen(s));
        } else if ((s = reader.read_syllable(p, r, consumed, vowel, 0)) != nullptr) {
          writer.write_syllable(reader.reading());
        }
        if (s != nullptr) {
          p += consumed;
          r -= consumed;
          // One delimiter directly after a unit belongs to it and is dropped; a second one is
          // handled as text.
          if (*p == settings.delimiter) {
            ++p;
            --r;
          }
          continue;
        }
      }
      // An unreadable word goes out up to its end in one piece. Advancing by one letter instead
      // would let its tail be read as syllables.
      const int k = letter_run(p);
      if (k > 0) {
        plain(p, k);
        p += k;
        r -= k;
        continue;
      }
    } else if (mark_matches(settings.zw_on_mark.data())) {
      const int n = static_cast<int>(std::strlen(settings.zw_on_mark.data()));
      if (n == 0) empty_switch = p;
      p += n;
      r -= n;
      state.zw_active = 1;
      continue;
    }
    // While ZW is off, letters also come through here one byte at a time, so the switch-on mark is
    // found even inside a word.
    plain(p, 1);
    ++p;
    --r;
  }
  writer.end_line();
}

// The template is defined only in this source file, so a writer for a further notation needs its
// own line here to link.
template void scan_line(const char*, int, bool, const Settings&, RunState&, OutputWriter<Vx>&);
template void scan_line(const char*, int, bool, const Settings&, RunState&, OutputWriter<Hangul>&);
template void scan_line(const char*, int, bool, const Settings&, RunState&, OutputWriter<Zw>&);

}  // namespace zwvx::reference
