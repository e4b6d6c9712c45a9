// Writes real running Korean as ZW text, for the benchmarks: the translators' texts of the
// Korean message catalogs installed on this system, romanized, again and again up to a size.
//
//   gen_gettext [--mb M] [--dir /usr/share/locale/ko/LC_MESSAGES] [--hangul]
//
// With --hangul the translations are written as they are, in UTF-8 Hangul, a line each of
// their lines (a line longer than 4000 bytes cut at a character's end; the few messages
// that are not UTF-8 left out): the input of a Hangul romanizer.
//
// Every translation (msgstr, each plural form) of every .mo file in the folder, in the order
// of the file names, becomes lines of text: Hangul syllables in their ZW spellings, a
// delimiter where the filter would otherwise cut a word otherwise, and every stretch that
// holds Latin letters between the ZW marks, so that it passes unchanged. Other characters
// outside ASCII, which the filter would take for double-byte characters, become "?"; the
// marks and the nath prefix in the messages become other punctuation. The catalogs are read
// in full once; the text is written as many times as the size asks, so its words repeat as
// real text's words do, across messages and across the repeats.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/output_buffer.hpp"
#include "common/utf8.hpp"
#include "hangul/jamo.hpp"
#include "options/settings.hpp"
#include "reader/syllable_reader.hpp"

namespace {

constexpr std::uint32_t kFirstHangul = 0xAC00;
constexpr std::uint32_t kLastHangul = 0xD7A3;
constexpr std::size_t kLongestLine = 4000;  // well within the filter's line limit

std::uint32_t read_u32(const std::string& data, std::size_t at, bool swap) {
  if (at + 4 > data.size()) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, data.data() + at, 4);
  return swap ? __builtin_bswap32(value) : value;
}

// The translations of a .mo file, the header entry left out.
std::vector<std::string> translations(const std::string& data) {
  std::vector<std::string> texts;
  const std::uint32_t magic = read_u32(data, 0, false);
  if (magic != 0x950412de && magic != 0xde120495) return texts;
  const bool swap = magic == 0xde120495;
  const std::uint32_t count = read_u32(data, 8, swap);
  const std::uint32_t table = read_u32(data, 16, swap);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = read_u32(data, table + 8 * i, swap);
    const std::uint32_t offset = read_u32(data, table + 8 * i + 4, swap);
    if (length == 0 || std::size_t{offset} + length > data.size()) continue;
    const std::string text = data.substr(offset, length);
    if (text.rfind("Project-Id-Version:", 0) == 0) continue;  // the catalog's header
    std::size_t start = 0;
    for (;;) {  // the plural forms, NUL-separated
      const std::size_t end = text.find('\0', start);
      texts.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return texts;
}

// Decodes one UTF-8 character at `at`, advancing it; a malformed byte decodes as itself.
std::uint32_t next_code_point(const std::string& text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra == 0) {
    ++at;
    return lead;
  }
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return 0xFFFD;
  }
  std::uint32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = cp << 6 | (byte(at + k) & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return cp;
}

class Romanizer {
 public:
  Romanizer() { settings_.case_split = 1; }

  // Appends the ZW form of one message to `out`, a line each of its lines.
  void add(const std::string& message, std::string& out) {
    line_.clear();
    bool in_marks = false;
    std::vector<int> syllables;  // the combination numbers of the Hangul word being read
    const auto end_word = [&] {
      if (!syllables.empty()) line_ += word(syllables);
      syllables.clear();
    };
    for (std::size_t at = 0; at < message.size();) {
      const std::uint32_t cp = next_code_point(message, at);
      if (cp >= kFirstHangul && cp <= kLastHangul) {
        if (in_marks) {
          line_ += ']';
          in_marks = false;
        }
        syllables.push_back(static_cast<int>(cp - kFirstHangul));
        continue;
      }
      end_word();
      if (cp == '\n' || line_.size() > kLongestLine) {
        if (in_marks) line_ += ']';
        in_marks = false;
        out += line_;
        out += '\n';
        line_.clear();
        if (cp == '\n') continue;
      }
      char c = cp < 0x80 ? static_cast<char>(cp) : '?';
      if (c == '[' || c == ']') c = c == '[' ? '(' : ')';
      if (c == '*') c = '+';
      if (c == '\t' || c == '\r' || c == '\0') c = ' ';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (letter && !in_marks) {
        line_ += '[';
        in_marks = true;
      }
      line_ += c;
    }
    end_word();
    if (in_marks) line_ += ']';
    out += line_;
    out += '\n';
  }

 private:
  static std::string spelling(int combination) {
    const zwvx::JamoParts parts = zwvx::parts_of_combination(combination);
    return std::string(zwvx::zw_initial(parts.initial)) + zwvx::zw_vowel(parts.vowel) +
           zwvx::zw_final(parts.final);
  }

  // A Hangul word in ZW: its syllables run together, as writers write them, with a
  // delimiter before a syllable without an initial consonant after one with a final; and
  // where the filter would still read the word otherwise, with a delimiter between all.
  std::string word(const std::vector<int>& syllables) {
    std::string text;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
      const zwvx::JamoParts parts = zwvx::parts_of_combination(syllables[i]);
      if (i > 0 && parts.initial == zwvx::kSilentInitial &&
          zwvx::parts_of_combination(syllables[i - 1]).final != 0) {
        text += '-';
      }
      text += spelling(syllables[i]);
    }
    if (reads_as(text, syllables)) return text;
    text.clear();
    for (std::size_t i = 0; i < syllables.size(); ++i) {
      if (i > 0) text += '-';
      text += spelling(syllables[i]);
    }
    return text;
  }

  // Whether the filter's reader reads `text` as exactly these syllables.
  bool reads_as(const std::string& text, const std::vector<int>& syllables) {
    reader_.begin_line(text.c_str(), text.size());
    int at = 0;
    for (const int syllable : syllables) {
      const zwvx::Reading reading = reader_.read(at);
      if (!reading.is_syllable()) return false;
      char read[20];
      reading.write_spelling(read);
      if (spelling(syllable) != read) return false;
      at += reading.consumed();
      if (at < static_cast<int>(text.size()) && text[at] == '-') ++at;
    }
    return at == static_cast<int>(text.size());
  }

  zwvx::Settings settings_;
  zwvx::DebugFlags debug_;
  zwvx::NullSink sink_;
  zwvx::OutputBuffer trace_{sink_};
  zwvx::SyllableReader reader_{settings_, debug_, trace_};
  std::string line_;
};

}  // namespace

// Whether the text is well-formed UTF-8: a few catalogs are in another encoding.
bool is_utf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const zwvx::Utf8Character character = zwvx::utf8_character(text.data() + at, text.size() - at);
    if (character.length == 1 && static_cast<unsigned char>(text[at]) >= 0x80) return false;
    at += character.length;
  }
  return true;
}

// Appends a message as it is, a line each of its lines; a message that is not UTF-8 is
// left out.
void add_as_it_is(const std::string& message, std::string& out) {
  if (!is_utf8(message)) return;
  std::size_t start = 0;
  while (start <= message.size()) {
    std::size_t end = std::min(message.find('\n', start), message.size());
    if (end - start > kLongestLine) {
      end = start + kLongestLine;
      while ((static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
      out.append(message, start, end - start);
      out += '\n';
      start = end;
      continue;
    }
    out.append(message, start, end - start);
    out += '\n';
    start = end + 1;
  }
}

int main(int argc, char** argv) {
  double megabytes = 1;
  std::string dir = "/usr/share/locale/ko/LC_MESSAGES";
  bool as_it_is = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hangul") == 0) {
      as_it_is = true;
      continue;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "usage: gen_gettext [--mb M] [--dir DIR] [--hangul]\n");
      return 2;
    }
    if (std::strcmp(argv[i], "--mb") == 0) {
      megabytes = std::strtod(argv[i + 1], nullptr);
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      dir = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: gen_gettext [--mb M] [--dir DIR] [--hangul]\n");
      return 2;
    }
    ++i;
  }
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".mo") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  Romanizer romanizer;
  std::string text;
  for (const auto& path : files) {
    std::ifstream file(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    for (const std::string& message : translations(data)) {
      if (as_it_is) {
        add_as_it_is(message, text);
      } else {
        romanizer.add(message, text);
      }
    }
  }
  if (text.empty()) {
    std::fprintf(stderr, "gen_gettext: no Korean catalogs in %s\n", dir.c_str());
    return 1;
  }
  const auto limit = static_cast<std::uint64_t>(megabytes * 1e6);
  for (std::uint64_t written = 0; written < limit; written += text.size()) {
    std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), limit - written));
    // Hangul text ends with a whole line, so that no character is cut.
    if (as_it_is && size < text.size()) size = text.rfind('\n', size) + 1;
    if (std::fwrite(text.data(), 1, size, stdout) != size) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
