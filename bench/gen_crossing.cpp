// Writes text whose state crosses lines, for comparing the filter's routes (the word loop,
// the word cache, the runs on several jobs, file and pipe) with one another: the lines of a
// base text (real running text from gen_gettext, or any ZW text) read from standard input,
// again and again up to a size, with option lines among them that change how the words
// read, ZW-off marks left open for many lines, runs of capitals and abbreviations, and the
// bytes the rules treat apart.
//
//   gen_gettext --mb 4 | gen_crossing --seed S [--mb M] [--too-long-end] > text
//
// The same seed and base text give the same output, so a failure replays from its seed.
// Among the option lines: every keyword that changes reading or writing (capon, capoff,
// delim, nath, zwon, zwoff, inzw, outzw, trans, notra, optdft, optthru, optrm, and seox
// once, late, on half the seeds, since nothing turns it off), their parameters letters,
// punctuation, lead bytes and UTF-8 characters, and now and then a line that sets them all
// back. Text lines may take the ZW-off mark of the moment, closed only many lines later, a
// run of capitals, a nathsori, a ks escape, "@", a NUL, a CR, a lead byte and a broken
// UTF-8 sequence; a few are as long as a line may be (7997 bytes). With --too-long-end the
// text ends with a line one byte too long, which ends the run with its message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLongestLine = 7997;

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  std::uint64_t below(std::uint64_t n) { return random_() % n; }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

  // An option line: a keyword in any case, and its parameter after a blank, an "=", or
  // nothing.
  std::string option(const char* keyword, const std::string& parameter = {}, bool has = false) {
    std::string line = pick({"//", "//", " //"});
    for (const char* c = keyword; *c != '\0'; ++c) {
      line += chance(0.2) ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    if (has) {
      line += pick({" ", "=", ""});
      line += parameter;
    }
    return line;
  }

  // The next option line, the marks of the moment followed.
  std::string next_option(bool late) {
    static const char* const kDelimiters[] = {"-", "-", ".", "'",    "a",        "e", "o", "k",
                                              "x", "W", " ", "\xe0", "\xc2\xab", "@", "0"};
    static const char* const kPrefixes[] = {"*", "#", "k", "x", "-", "\xc2\xab", "@", ""};
    static const char* const kOffMarks[] = {"[",        "[", "((", "<<",   "x", "ab",
                                            "\xc2\xab", "",  "-",  "<ks:", "@", "\x81"};
    static const char* const kOnMarks[] = {"]",        "]", "))", ">>", "y",   "ba",
                                           "\xc2\xbb", "",  "-",  "@",  "\x81"};
    if (late && !archaic_ && chance(0.02)) {
      archaic_ = true;
      return option("seox");
    }
    switch (below(12)) {
      case 0:
        return option("capoff");
      case 1:
        return option("capon");
      case 2:
      case 3:
        return option("delim", pick(kDelimiters), true);
      case 4:
        return option("nath", pick(kPrefixes), true);
      case 5:
        off_mark_ = pick(kOffMarks);
        return option("zwoff", off_mark_, true);
      case 6:
        on_mark_ = pick(kOnMarks);
        return option("zwon", on_mark_, true);
      case 7:
        return option(pick({"inzw", "outzw", "inzw"}));
      case 8:
        return option(pick({"trans", "notra", "trans", "trans"}));
      case 9:
        return option(pick({"optdft", "optthru", "optrm", "optdft"}));
      default:
        return option(pick({"q", "norm", "capon"}));
    }
  }

  // The settings of a run as it starts, again.
  void reset(std::vector<std::string>& lines) {
    for (const char* line : {"//capon", "//delim -", "//nath *", "//zwoff [", "//zwon ]", "//inzw",
                             "//trans", "//optdft"}) {
      lines.emplace_back(line);
    }
    off_mark_ = "[";
    on_mark_ = "]";
  }

  // A text line from `base`, changed here and there.
  std::string text_line(std::string line) {
    static const char* const kCapitals[] = {"W",  "Wa",   "KBS", "AI",     "Kw",    "Kwo",
                                            "Y",  "Yeo",  "OK",  "HANGUG", "SEOUL", "NGA",
                                            "Ng", "HAN@", "TV",  "KwaNG"};
    static const std::string_view kOddBytes[] = {std::string_view("\0", 1),
                                                 "\r",
                                                 "\x81\x41",
                                                 "\xe0",
                                                 "\xfc\xfc",
                                                 "\x9f",
                                                 "\xc3",
                                                 "\xed\xa0\x80",
                                                 "\xe2\x80\x9c",
                                                 "\xed\x95\x9c\xea\xb5\xad",
                                                 "<ks:b0a1>",
                                                 "<ks:+0x>",
                                                 "*k",
                                                 "*ng-",
                                                 "@",
                                                 "--",
                                                 "\t"};
    const auto somewhere = [&] { return line.empty() ? 0 : below(line.size() + 1); };
    if (open_for_ == 0 && chance(0.08)) {
      line.insert(somewhere(), off_mark_);
      open_for_ = 1 + below(60);
    } else if (open_for_ > 0 && --open_for_ == 0) {
      line.insert(somewhere(), on_mark_);
    }
    if (chance(0.15)) {
      std::string word = chance(0.7) ? pick(kCapitals) : std::string();
      for (std::size_t n = word.empty() ? 2 + below(20) : 0; n > 0; --n) {
        word += static_cast<char>('A' + below(26));
      }
      line.insert(somewhere(), (chance(0.5) ? " " : "") + word + (chance(0.5) ? " " : ""));
    }
    if (chance(0.05)) {
      const std::string_view odd = pick(kOddBytes);
      line.insert(somewhere(), odd.data(), odd.size());
    }
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    return line;
  }

  // A line of the base text's lines run together, as long as a line may be or nearly.
  std::string long_line(const std::vector<std::string>& base, std::size_t& next) {
    const std::size_t length = kLongestLine - below(8);
    std::string line;
    while (line.size() < length) {
      line += base[next++ % base.size()];
      line += ' ';
    }
    line.resize(length);
    return line;
  }

 private:
  std::mt19937_64 random_;
  bool archaic_ = false;
  std::string off_mark_ = "[";
  std::string on_mark_ = "]";
  int open_for_ = 0;  // the lines for which the ZW-off mark stays open
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  double megabytes = 30;
  bool too_long_end = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--too-long-end") == 0) {
      too_long_end = true;
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) {
      megabytes = std::strtod(argv[++i], nullptr);
    } else {
      std::fprintf(stderr, "usage: gen_crossing [--seed S] [--mb M] [--too-long-end] < base\n");
      return 2;
    }
  }
  std::vector<std::string> base;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    base.push_back(line);
  }
  if (base.empty()) {
    std::fprintf(stderr, "gen_crossing: no base text on standard input\n");
    return 1;
  }

  Generator generator(seed);
  const auto limit = static_cast<std::uint64_t>(megabytes * 1e6);
  std::uint64_t written = 0;
  std::size_t next = generator.below(base.size());
  std::vector<std::string> lines;
  while (written < limit) {
    lines.clear();
    const bool late = written > limit / 4 * 3;
    if (generator.chance(0.04)) {
      lines.push_back(generator.next_option(late));
    } else if (generator.chance(0.003)) {
      generator.reset(lines);
    } else if (generator.chance(0.002)) {
      lines.push_back(generator.long_line(base, next));
    } else {
      lines.push_back(generator.text_line(base[next++ % base.size()]));
    }
    for (const std::string& line : lines) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      written += line.size() + 1;
    }
  }
  if (too_long_end) {
    const std::string line(kLongestLine + 1, 'a');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
