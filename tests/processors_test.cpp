// The processors an automatic choice of jobs takes: a CPU quota of the control group, or of
// a group above it, bounds them, in either version of control groups.
#include "driver/processors.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zwvx {
namespace {

class QuotaTree : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("zwvx-cgroups-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void write(const std::string& path, const std::string& text) {
    const auto file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  unsigned quota(const std::string& cgroups) { return quota_processors(cgroups, root_.string()); }

  std::filesystem::path root_;
};

TEST_F(QuotaTree, Version2) {
  write("cpu.max", "max 100000\n");
  write("job/cpu.max", "250000 100000\n");  // 2.5 processors: 3 jobs
  write("job/step/cpu.max", "max 100000\n");
  EXPECT_EQ(quota("0::/job/step\n"), 3u);
  EXPECT_EQ(quota("0::/\n"), 0u);      // no quota
  write("cpu.max", "50000 100000\n");  // half a processor: still one job
  EXPECT_EQ(quota("0::/\n"), 1u);
  EXPECT_EQ(quota("0::/job/step\n"), 1u);  // the smallest quota above holds
}

// A container's groups: its own folder mounted as the root, under the path of the host.
TEST_F(QuotaTree, Version2InAContainer) {
  write("cpu.max", "400000 100000\n");
  EXPECT_EQ(quota("0::/system.slice/docker-1234.scope\n"), 4u);
}

TEST_F(QuotaTree, Version1) {
  write("cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
  write("cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  write("cpu,cpuacct/box/cpu.cfs_quota_us", "600000\n");
  write("cpu,cpuacct/box/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(quota("12:memory:/box\n4:cpu,cpuacct:/box\n1:name=systemd:/box\n"), 6u);
  EXPECT_EQ(quota("4:cpu,cpuacct:/\n"), 0u);
  EXPECT_EQ(quota("4:cpuacct:/box\n"), 0u);  // not the cpu controller
}

TEST_F(QuotaTree, NoneOrUnreadable) {
  EXPECT_EQ(quota(""), 0u);
  EXPECT_EQ(quota("0::/nowhere\n"), 0u);
  write("cpu.max", "garbage\n");
  EXPECT_EQ(quota("0::/\nnot a line\n::\n"), 0u);
}

TEST(AvailableProcessors, AtLeastOne) {
  EXPECT_GE(available_processors(), 1u);
}

}  // namespace
}  // namespace zwvx
