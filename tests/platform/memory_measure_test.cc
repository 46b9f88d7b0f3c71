#include "platform/memory_measure.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system.h"
#include "support/fixtures.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// A cgroup directory under `root` with the given files.
void cgroup(const std::string& directory, std::initializer_list<std::pair<const char*, std::string>> files) {
  std::filesystem::create_directories(directory);
  for (const auto& [name, text] : files) writeFile(directory + "/" + name, text);
}

std::string mountLine(const std::string& root, const std::string& mountPoint, const std::string& type,
                      const std::string& superOptions) {
  return "35 24 0:30 " + root + " " + mountPoint + " rw,nosuid,nodev - " + type + " cgroup " + superOptions + "\n";
}

}  // namespace

TEST(MemoryMeasure, TheSystemsAvailableMemoryComesFromMeminfo) {
  EXPECT_EQ(meminfoAvailable("MemTotal:       24678060 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\n"), 2 * kMiB);
  EXPECT_EQ(meminfoAvailable("MemTotal: 100 kB\n"), kNoMemoryLimit);
  EXPECT_EQ(meminfoAvailable(""), kNoMemoryLimit);
}

TEST(MemoryMeasure, CgroupRoomIsTheLeastOfTheLimitsUpTheTreeLessTheWorkingSet) {
  ScratchDir dir;
  // Version 2: a limit on the slice, a tighter one on the session, none on the scope.
  std::string v2 = dir.file("cg2");
  cgroup(
      v2 + "/user.slice",
      {{"memory.max", "1000000\n"}, {"memory.current", "400000\n"}, {"memory.stat", "anon 1\ninactive_file 100000\n"}});
  cgroup(v2 + "/user.slice/session",
         {{"memory.max", "500000\n"}, {"memory.current", "460000\n"}, {"memory.stat", "inactive_file 10000\n"}});
  cgroup(v2 + "/user.slice/session/scope", {{"memory.max", "max\n"}, {"memory.current", "1\n"}});
  std::string mounts = mountLine("/", v2, "cgroup2", "rw");
  EXPECT_EQ(cgroupMemoryRoom(mounts, "0::/user.slice/session/scope\n"), 50000u);
  EXPECT_EQ(cgroupMemoryRoom(mounts, "0::/user.slice\n"), 700000u);
  // Over the limit (the page cache the kernel would not give back) leaves no room.
  cgroup(v2 + "/full", {{"memory.max", "1000\n"}, {"memory.current", "5000\n"}});
  EXPECT_EQ(cgroupMemoryRoom(mounts, "0::/full\n"), 0u);

  // Version 1, with its "unlimited" and the hierarchical inactive count.
  std::string v1 = dir.file("memory controller");
  cgroup(v1 + "/process_api/abc", {{"memory.limit_in_bytes", "2000000\n"},
                                   {"memory.usage_in_bytes", "600000\n"},
                                   {"memory.stat", "inactive_file 1\ntotal_inactive_file 100000\n"}});
  cgroup(v1, {{"memory.limit_in_bytes", "9223372036854771712\n"}, {"memory.usage_in_bytes", "99999999\n"}});
  std::string v1Mount = mountLine("/", dir.file("memory\\040controller"), "cgroup", "rw,memory");
  std::string hybrid = "4:memory:/process_api/abc\n1:cpu:/\n0::/\n";
  EXPECT_EQ(cgroupMemoryRoom(v1Mount, hybrid), 1500000u);
  // The least of both versions where both are mounted.
  EXPECT_EQ(cgroupMemoryRoom(v1Mount + mounts, "4:memory:/process_api/abc\n0::/user.slice/session\n"), 50000u);
  EXPECT_EQ(cgroupMemoryRoom(v1Mount + mounts, "4:memory:/process_api/abc\n0::/\n"), 1500000u);

  // A container sees its own cgroup at the mount's root.
  std::string container = dir.file("container");
  cgroup(container, {{"memory.max", "300000\n"}, {"memory.current", "100000\n"}});
  EXPECT_EQ(cgroupMemoryRoom(mountLine("/docker/abc", container, "cgroup2", "rw"), "0::/docker/abc\n"), 200000u);
  // Paths of the host that the container cannot see: measured at the mount.
  EXPECT_EQ(cgroupMemoryRoom(mountLine("/", container, "cgroup2", "rw"), "0::/somewhere/else\n"), 200000u);

  // No memory controller mounted, or no place in it: no limit.
  EXPECT_EQ(cgroupMemoryRoom(mountLine("/", v1, "cgroup", "rw,cpu"), hybrid), kNoMemoryLimit);
  EXPECT_EQ(cgroupMemoryRoom("", hybrid), kNoMemoryLimit);
  EXPECT_EQ(cgroupMemoryRoom(v1Mount, "0::/\n"), kNoMemoryLimit);
}

TEST(MemoryMeasure, AddressSpaceRoomIsTheLimitLessTheVirtualSize) {
  std::string status = "Name:\tquiplets\nVmPeak:\t 9000 kB\nVmSize:\t    1024 kB\nVmRSS:\t 512 kB\n";
  EXPECT_EQ(addressSpaceRoom(10 * kMiB, status), 9 * kMiB);
  EXPECT_EQ(addressSpaceRoom(kMiB / 2, status), 0u);
  EXPECT_EQ(addressSpaceRoom(kNoMemoryLimit, status), kNoMemoryLimit);
}

TEST(MemoryMeasure, TheReserveIsAnEighthOfTheStartButAtLeast16MiB) {
  EXPECT_EQ(memoryReserve(1024 * kMiB), 128 * kMiB);
  EXPECT_EQ(memoryReserve(64 * kMiB), 16 * kMiB);
  EXPECT_EQ(memoryReserve(0), 16 * kMiB);
}

TEST(MemoryMeasure, UnderAnAddressSpaceLimitTheProcessSeesWhatIsLeftOfIt) {
  // In a child, so that the limit binds nothing else.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::uint64_t before = systemMemoryRoom();
    std::string status = readSmallFile("/proc/self/status");
    std::uint64_t size = addressSpaceRoom(kNoMemoryLimit - 1, status);
    std::uint64_t used = kNoMemoryLimit - 1 - size;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = used + 256 * kMiB;
    bool set = ::setrlimit(RLIMIT_AS, &limit) == 0;
    std::uint64_t room = systemMemoryRoom();
    bool probeSeen = (setMemoryProbe([] { return std::uint64_t{4242}; }), availableMemory() == 4242);
    setMemoryProbe({});
    std::uint64_t results[] = {set, before, room, probeSeen, availableMemory()};
    (void)!::write(pipeEnds[1], results, sizeof results);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::uint64_t results[5] = {};
  ASSERT_EQ(::read(pipeEnds[0], results, sizeof results), static_cast<ssize_t>(sizeof results));
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(results[0], 1u);
  EXPECT_GT(results[1], 256 * kMiB);  // the machine has more than the limit leaves
  EXPECT_LE(results[2], 256 * kMiB);
  EXPECT_GE(results[2], 200 * kMiB);
  EXPECT_EQ(results[3], 1u);
  EXPECT_LE(results[4], 256 * kMiB);
}
