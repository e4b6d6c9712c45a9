// How many processors a run may use: those its affinity mask allows, within the CPU quota of
// its control group.
#pragma once

#include <string>
#include <string_view>

namespace zwvx {

// The processors this process may run on (at least 1): its affinity mask, bounded by the
// CPU quota of its control group or of a group above it, where one is set (a container's
// limit, which the affinity mask does not show).
unsigned available_processors();

// The processors that the CPU quotas allow, rounded up (at least 1), or 0 where none is
// set. `cgroups` is the text of /proc/self/cgroup and `root` the folder where the control
// groups are mounted. Read are cgroup v2's cpu.max and v1's cpu.cfs_quota_us with
// cpu.cfs_period_us, of the process's group and of every group above it: the smallest
// quota holds.
unsigned quota_processors(std::string_view cgroups, const std::string& root);

}  // namespace zwvx
