#include "platform/memory_measure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The whole text of an open file, read from its start.
std::string readFromStart(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
    if (text.size() > (std::size_t{4} << 20)) break;  // no file of these is larger
  }
  return text;
}

// A file of the system that each measure reads again: kept open and read
// from its start each time (the system makes its text anew), since opening
// a cgroup's file costs the system a walk of its path, many times over the
// read. A file that is missing stays so for the run.
std::string readSystemFileAgain(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, int> descriptors;
  std::lock_guard<std::mutex> hold(lock);
  auto found = descriptors.find(path);
  if (found == descriptors.end()) {
    found = descriptors.emplace(path, ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)).first;
  }
  return found->second < 0 ? std::string() : readFromStart(found->second);
}

constexpr std::uint64_t kKibibyte = 1024;
constexpr std::uint64_t kMinimumReserve = std::uint64_t{16} << 20;
// A cgroup v1 limit at or above this is the "unlimited" of the kernel (a page
// count rounded down from the largest signed 64-bit value).
constexpr std::uint64_t kCgroupV1Unlimited = std::uint64_t{1} << 62;

// The lines of a text, without their line feeds.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The fields of a line split at spaces.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find(' ', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return fields;
}

// Decimal digits at the start of a text (after spaces); false without any.
bool leadingNumber(std::string_view text, std::uint64_t& value) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos || text[at] < '0' || text[at] > '9') return false;
  value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      value = UINT64_MAX;
      return true;
    }
    value = value * 10 + digit;
  }
  return true;
}

// The number after "key" on a line that starts with it ("MemAvailable: 123 kB").
bool keyedNumber(std::string_view text, std::string_view key, std::uint64_t& value) {
  for (std::string_view line : linesOf(text)) {
    if (line.substr(0, key.size()) == key && leadingNumber(line.substr(key.size()), value)) return true;
  }
  return false;
}

std::uint64_t kibibytes(std::uint64_t count) { return count > UINT64_MAX / kKibibyte ? UINT64_MAX : count * kKibibyte; }

// Mount points and paths of mountinfo escape a space, tab, line feed and
// backslash as \ and three octal digits.
std::string unescapeMountField(std::string_view field) {
  auto octal = [&field](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

bool listHas(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// A mounted cgroup hierarchy that holds the memory controller.
struct MemoryHierarchy {
  bool version2 = false;
  std::string root;        // the mount's root within the hierarchy
  std::string mountPoint;  // where it is mounted
};

std::vector<MemoryHierarchy> memoryHierarchies(std::string_view mountinfo) {
  std::vector<MemoryHierarchy> found;
  for (std::string_view line : linesOf(mountinfo)) {
    std::vector<std::string_view> fields = fieldsOf(line);
    auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (fields.size() < 5 || separator == fields.end() || fields.end() - separator < 4) continue;
    std::string_view type = separator[1];
    std::string_view superOptions = separator[3];
    bool version2 = type == "cgroup2";
    if (!version2 && !(type == "cgroup" && listHas(superOptions, "memory"))) continue;
    found.push_back(MemoryHierarchy{version2, unescapeMountField(fields[3]), unescapeMountField(fields[4])});
  }
  return found;
}

// The process's path in the hierarchy of that version, from /proc/self/cgroup.
bool processCgroupPath(std::string_view procSelfCgroup, bool version2, std::string& path) {
  for (std::string_view line : linesOf(procSelfCgroup)) {
    std::size_t first = line.find(':');
    std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    bool match = version2 ? line.substr(0, first) == "0" && controllers.empty() : listHas(controllers, "memory");
    if (!match) continue;
    path = std::string(line.substr(second + 1));
    return true;
  }
  return false;
}

// The room under one cgroup directory's own limit; kNoMemoryLimit without one.
std::uint64_t roomInCgroup(const std::string& directory, bool version2) {
  std::uint64_t limit = 0;
  std::uint64_t usage = 0;
  std::string limitText = readSystemFileAgain(directory + (version2 ? "/memory.max" : "/memory.limit_in_bytes"));
  if (!leadingNumber(limitText, limit)) return kNoMemoryLimit;  // "max", or no file
  if (!version2 && limit >= kCgroupV1Unlimited) return kNoMemoryLimit;
  if (!leadingNumber(readSystemFileAgain(directory + (version2 ? "/memory.current" : "/memory.usage_in_bytes")),
                     usage)) {
    return kNoMemoryLimit;
  }
  std::string stat = readSystemFileAgain(directory + "/memory.stat");
  std::uint64_t inactiveFile = 0;
  if (!keyedNumber(stat, version2 ? "inactive_file " : "total_inactive_file ", inactiveFile)) {
    keyedNumber(stat, "inactive_file ", inactiveFile);
  }
  std::uint64_t workingSet = usage > inactiveFile ? usage - inactiveFile : 0;
  return limit > workingSet ? limit - workingSet : 0;
}

bool isDirectory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The least room of the process's cgroup in one hierarchy and its ancestors
// up to the mount.
std::uint64_t roomInHierarchy(const MemoryHierarchy& hierarchy, std::string_view procSelfCgroup) {
  std::string path;
  if (!processCgroupPath(procSelfCgroup, hierarchy.version2, path)) return kNoMemoryLimit;
  // The process's path as seen from the mount's root; a process outside it
  // (a container's view of the host's paths) is measured at the mount.
  std::string relative;
  if (hierarchy.root == "/") {
    relative = path;
  } else if (path.compare(0, hierarchy.root.size(), hierarchy.root) == 0) {
    relative = path.substr(hierarchy.root.size());
  }
  std::string mount = hierarchy.mountPoint;
  while (mount.size() > 1 && mount.back() == '/') mount.pop_back();
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  if (!relative.empty() && relative[0] != '/') relative = "/" + relative;
  if (!isDirectory(mount + relative)) relative.clear();

  std::uint64_t room = kNoMemoryLimit;
  for (;;) {
    room = std::min(room, roomInCgroup(mount + relative, hierarchy.version2));
    if (relative.empty()) break;
    relative.erase(relative.rfind('/'));
  }
  return room;
}

}  // namespace

std::string readSmallFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string();
  std::string text = readFromStart(fd);
  ::close(fd);
  return text;
}

std::uint64_t meminfoAvailable(std::string_view meminfo) {
  std::uint64_t available = 0;
  if (!keyedNumber(meminfo, "MemAvailable:", available)) return kNoMemoryLimit;
  return kibibytes(available);
}

std::uint64_t cgroupMemoryRoom(std::string_view mountinfo, std::string_view procSelfCgroup) {
  std::uint64_t room = kNoMemoryLimit;
  for (const MemoryHierarchy& hierarchy : memoryHierarchies(mountinfo)) {
    room = std::min(room, roomInHierarchy(hierarchy, procSelfCgroup));
  }
  return room;
}

std::uint64_t addressSpaceRoom(std::uint64_t limit, std::string_view status) {
  if (limit == kNoMemoryLimit) return kNoMemoryLimit;
  std::uint64_t size = 0;
  if (!keyedNumber(status, "VmSize:", size)) return limit;
  std::uint64_t used = kibibytes(size);
  return limit > used ? limit - used : 0;
}

std::uint64_t systemMemoryRoom() {
  // Where the cgroups are mounted and which the process is in do not change
  // during a run: read once (the system's making of mountinfo costs more
  // than the rest of a measure).
  static const std::string mountinfo = readSmallFile("/proc/self/mountinfo");
  static const std::string procSelfCgroup = readSmallFile("/proc/self/cgroup");
  std::uint64_t room = meminfoAvailable(readSystemFileAgain("/proc/meminfo"));
  room = std::min(room, cgroupMemoryRoom(mountinfo, procSelfCgroup));
  struct rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    room = std::min(
        room, addressSpaceRoom(static_cast<std::uint64_t>(limit.rlim_cur), readSystemFileAgain("/proc/self/status")));
  }
  return room;
}

std::uint64_t memoryReserve(std::uint64_t availableAtStart) { return std::max(kMinimumReserve, availableAtStart / 8); }
