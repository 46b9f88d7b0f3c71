#pragma once
// How much memory the process may still take before Linux ends it, and the
// reserve a guard keeps back. Linux ends a process (the out-of-memory killer)
// long before its free memory reaches zero, and a cgroup's limit or RLIMIT_AS
// may lie far below the machine's memory, so the room is the least of three:
// the system's available memory, the room under the memory limits of the
// process's cgroups, and the room under RLIMIT_AS.

#include <cstdint>
#include <string>
#include <string_view>

/// No limit of that kind.
inline constexpr std::uint64_t kNoMemoryLimit = UINT64_MAX;

/// MemAvailable of a /proc/meminfo text, in bytes; kNoMemoryLimit without one.
std::uint64_t meminfoAvailable(std::string_view meminfo);

/// The least room left under the memory limits of the process's cgroups and
/// their ancestors: each limit less the working set (the usage less the page
/// cache the kernel would drop first, as container runtimes count it). Both
/// cgroup versions are read, where /proc/self/mountinfo (`mountinfo`) has
/// them mounted and /proc/self/cgroup (`procSelfCgroup`) places the process.
/// kNoMemoryLimit when no limit is set.
std::uint64_t cgroupMemoryRoom(std::string_view mountinfo, std::string_view procSelfCgroup);

/// The room left under an address-space limit of `limit` bytes for a process
/// whose /proc/self/status text is `status` (its VmSize); kNoMemoryLimit when
/// `limit` is kNoMemoryLimit.
std::uint64_t addressSpaceRoom(std::uint64_t limit, std::string_view status);

/// The least of the three measures for this process, as the system reports them now.
std::uint64_t systemMemoryRoom();

/// The reserve a guard keeps, from the memory available when the run began:
/// an eighth of it, and at least 16 MiB. The kernel's out-of-memory killer
/// acts while the available memory is still well above zero, and the rest of
/// the run (the listing, the reports) needs memory of its own.
std::uint64_t memoryReserve(std::uint64_t availableAtStart);

/// A whole file such as /proc/meminfo, or "" when it cannot be read.
std::string readSmallFile(const std::string& path);
