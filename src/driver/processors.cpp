#include "driver/processors.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace zwvx {
namespace {

// The first line of a small file, or nothing where it cannot be read.
std::optional<std::string> first_line(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return std::nullopt;
  char text[128];
  const bool read = std::fgets(text, sizeof text, file) != nullptr;
  std::fclose(file);
  if (!read) return std::nullopt;
  return std::string(text);
}

// The processors that `quota` microseconds of every `period` allow, rounded up; 0 for none.
unsigned processors_of(std::int64_t quota, std::int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::max<std::int64_t>(1, (quota + period - 1) / period));
}

// cgroup v2: "max 100000" (no quota) or "150000 100000".
unsigned v2_quota(const std::string& folder) {
  const auto line = first_line(folder + "/cpu.max");
  std::int64_t quota = 0;
  std::int64_t period = 0;
  if (!line || std::sscanf(line->c_str(), "%" SCNd64 " %" SCNd64, &quota, &period) != 2) return 0;
  return processors_of(quota, period);
}

// cgroup v1: a quota of -1 is none.
unsigned v1_quota(const std::string& folder) {
  const auto quota = first_line(folder + "/cpu.cfs_quota_us");
  const auto period = first_line(folder + "/cpu.cfs_period_us");
  if (!quota || !period) return 0;
  return processors_of(std::strtoll(quota->c_str(), nullptr, 10),
                       std::strtoll(period->c_str(), nullptr, 10));
}

// The tighter of two quotas, where 0 is none.
unsigned tighter(unsigned a, unsigned b) {
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

// Whether the comma-separated `controllers` name the cpu controller.
bool names_cpu(std::string_view controllers) {
  while (!controllers.empty()) {
    const std::size_t comma = std::min(controllers.find(','), controllers.size());
    if (controllers.substr(0, comma) == "cpu") return true;
    controllers.remove_prefix(std::min(comma + 1, controllers.size()));
  }
  return false;
}

// The smallest quota of the group at `path` under `mount` and of the groups above it; 0
// where none has one. A container sees the path of its group on the host, above the folder
// that it mounts as its own root: the groups that do not exist there are passed over.
unsigned smallest_quota(const std::string& mount, std::string path, bool v2) {
  unsigned smallest = 0;
  for (;;) {
    const std::string folder = mount + (path == "/" ? "" : path);
    smallest = tighter(smallest, v2 ? v2_quota(folder) : v1_quota(folder));
    if (path.empty() || path == "/") return smallest;
    const std::size_t slash = path.rfind('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}

}  // namespace

unsigned quota_processors(std::string_view cgroups, const std::string& root) {
  unsigned smallest = 0;
  const auto take = [&](unsigned quota) { smallest = tighter(smallest, quota); };
  // Lines of "id:controllers:path".
  while (!cgroups.empty()) {
    const std::size_t end = std::min(cgroups.find('\n'), cgroups.size());
    const std::string_view line = cgroups.substr(0, end);
    cgroups.remove_prefix(std::min(end + 1, cgroups.size()));
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (path.empty() || path[0] != '/') continue;
    if (id == "0" && controllers.empty()) {
      take(smallest_quota(root, path, true));
    } else if (names_cpu(controllers)) {
      // Mounted on its own, or with the controllers it shares a hierarchy with.
      take(smallest_quota(root + "/cpu", path, false));
      take(smallest_quota(root + "/" + std::string(controllers), path, false));
    }
  }
  return smallest;
}

unsigned available_processors() {
  unsigned processors = 1;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    processors = static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
#else
  // No affinity mask to read (the browser, without threads, gives 1).
  processors = std::max(1u, std::thread::hardware_concurrency());
#endif
  std::string cgroups;
  if (std::FILE* file = std::fopen("/proc/self/cgroup", "r")) {
    char text[512];
    while (std::fgets(text, sizeof text, file) != nullptr) cgroups += text;
    std::fclose(file);
  }
  const unsigned quota = quota_processors(cgroups, "/sys/fs/cgroup");
  return quota != 0 ? std::min(processors, quota) : processors;
}

}  // namespace zwvx
