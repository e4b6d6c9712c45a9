// Runs the built program on the cases of tests/e2e/cases.txt: arguments, standard input,
// expected standard output, standard error and exit status. The file's format is told at
// its head.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Case {
  std::string name;
  int line = 0;  // where it starts in the file
  std::vector<std::string> args;
  std::string input;
  std::string output;
  std::string errors;
  int status = 0;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error("bad hex digit");
}

// Expands \\ \t \r \0 \xNN and \{N:text} (text repeated N times).
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case '0':
        out += '\0';
        break;
      case '"':
        out += '"';
        break;
      case 'x':
        out += static_cast<char>(hex_digit(text.at(i + 1)) * 16 + hex_digit(text.at(i + 2)));
        i += 2;
        break;
      case '{': {
        const std::size_t colon = text.find(':', i);
        const std::size_t close = text.find('}', colon);
        const long count = std::stol(text.substr(i + 1, colon - i - 1));
        const std::string piece = unescape(text.substr(colon + 1, close - colon - 1));
        for (long k = 0; k < count; ++k) out += piece;
        i = close;
        break;
      }
      default:
        throw std::runtime_error(std::string("unknown escape \\") + c);
    }
  }
  return out;
}

std::vector<std::string> split_args(const std::string& text) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string raw;
    if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      raw = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      const std::size_t end = text.find(' ', i);
      raw = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
    }
    args.push_back(unescape(raw));
  }
  return args;
}

// A case's title as a test name: letters and digits, the rest as underscores.
std::string identifier(const std::string& title) {
  std::string name;
  for (const char c : title) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::vector<Case> load_cases() {
  std::ifstream file(ZWVX_CASES);
  if (!file) throw std::runtime_error("cannot read " ZWVX_CASES);
  std::vector<Case> cases;
  std::string* section = nullptr;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (line.rfind("=== ", 0) == 0) {
      cases.emplace_back();
      cases.back().name = line.substr(4);
      cases.back().line = number;
      section = nullptr;
      continue;
    }
    if (line.empty() || line[0] == '#' || cases.empty()) continue;
    Case& c = cases.back();
    if (line.rfind("args:", 0) == 0) {
      c.args = split_args(line.substr(5));
    } else if (line.rfind("status:", 0) == 0) {
      c.status = std::stoi(line.substr(7));
    } else if (line == "stdin:") {
      section = &c.input;
    } else if (line == "stdout:") {
      section = &c.output;
    } else if (line == "stderr:") {
      section = &c.errors;
    } else if (section != nullptr && line[0] == '|') {
      *section += unescape(line.substr(1)) + "\n";
    } else if (section != nullptr && line[0] == '+') {
      *section += unescape(line.substr(1));
    } else if (section != nullptr && line[0] == '*') {
      const std::size_t bar = line.find('|');
      const long count = std::stol(line.substr(1, bar - 1));
      const std::string piece = unescape(line.substr(bar + 1)) + "\n";
      for (long k = 0; k < count; ++k) *section += piece;
    } else {
      throw std::runtime_error("cases.txt line " + std::to_string(number) + ": " + line);
    }
  }
  // Titles name the tests: two that read alike would make one name.
  std::set<std::string> names;
  for (const Case& c : cases) {
    if (!names.insert(identifier(c.name)).second) {
      throw std::runtime_error("cases.txt line " + std::to_string(c.line) +
                               ": a second case named '" + c.name + "'");
    }
  }
  return cases;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A case runs six ways, which must all give its output: as it stands (on the automatic
// number of jobs), on one job, on three and on two jobs with blocks of a line or a few, so
// that every case crosses the blocks' boundaries, on one job with every word read afresh
// rather than written from the words met before, and with a table of words met before so
// small that its words push each other out.
struct Way {
  const char* suffix;
  std::vector<std::string> options;  // before the case's own
};

const std::vector<Way>& ways() {
  static const std::vector<Way> kWays{
      {"", {}},
      {"_serial", {"--jobs=1"}},
      {"_blocks", {"--jobs=3", "--block-size=1"}},
      {"_blocks_of_a_few_lines", {"--jobs=2", "--block-size=24"}},
      {"_without_word_cache", {"--jobs=1", "--no-word-cache"}},
      {"_small_word_cache", {"--jobs=2", "--block-size=24", "--word-cache-ways=4"}},
  };
  return kWays;
}

struct Run {
  Case c;
  Way way;
};

// The test's listed name shows the title only; a failure tells the case's line.
void PrintTo(const Run& run, std::ostream* os) {
  *os << run.c.name << run.way.suffix;
}

std::vector<Run> load_runs() {
  std::vector<Run> runs;
  for (const Case& c : load_cases()) {
    for (const Way& way : ways()) runs.push_back({c, way});
  }
  return runs;
}

class EndToEnd : public ::testing::TestWithParam<Run> {};

TEST_P(EndToEnd, Case) {
  const Case& c = GetParam().c;
  char dir_template[] = "/tmp/zwvx-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string in_path = dir + "/in", out_path = dir + "/out", err_path = dir + "/err";
  {
    std::ofstream in(in_path, std::ios::binary);
    in << c.input;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv{const_cast<char*>(ZWVX_BINARY)};
  for (const std::string& arg : GetParam().way.options)
    argv.push_back(const_cast<char*>(arg.c_str()));
  for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, ZWVX_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int wait_status = 0;
  ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
  ASSERT_TRUE(WIFEXITED(wait_status))
      << "cases.txt:" << c.line << " " << c.name << GetParam().way.suffix;
  EXPECT_EQ(WEXITSTATUS(wait_status), c.status)
      << "cases.txt:" << c.line << " " << c.name << GetParam().way.suffix;
  EXPECT_EQ(read_file(out_path), c.output)
      << "cases.txt:" << c.line << " " << c.name << GetParam().way.suffix;
  EXPECT_EQ(read_file(err_path), c.errors)
      << "cases.txt:" << c.line << " " << c.name << GetParam().way.suffix;
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  rmdir(dir.c_str());
}

// A case's test is named by its title alone, so that adding a case renames no other.
std::string test_name(const ::testing::TestParamInfo<Run>& info) {
  return identifier(info.param.c.name) + info.param.way.suffix;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(load_runs()), test_name);

}  // namespace
