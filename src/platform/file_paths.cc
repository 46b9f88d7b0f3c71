/*
 * Turns names given with either slash into names the system takes, and finds out what stands
 * behind them. The functions first pass a name through toSystemPath and then ask the system by
 * stat, lstat or a directory listing; nothing is kept between calls. A name to be read may fall
 * back to a twin in another letter case, while names to be written are taken exactly. For a file
 * not made yet, identityOf follows links with linkTarget and then resolves the directory, so that
 * different spellings of one place can compare equal.
 */
#include "platform/file_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/ascii.h"

namespace {

bool pathExists(const std::string& systemPath) {
  struct stat info;
  return ::stat(systemPath.c_str(), &info) == 0;
}

// The absolute form of a path whose last part does not exist: its directory
// resolved by the system where it can be, else the path joined to the
// current directory as it is.
std::string absolutePathOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "out/new.txt" gives "out" and "new.txt"; "/new.txt" needs "/" spelled out because nothing
  // stands before its slash; a bare name lies in ".".
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (char* real = ::realpath(directory.c_str(), nullptr)) {
    std::string resolved(real);
    std::free(real);
    // The root resolves to "/" itself, and a second slash would make its paths differ from the
    // same path spelled once.
    if (resolved.back() != '/') resolved.push_back('/');
    return resolved + base;
  }
  return absolutePath(path);
}

}  // namespace

std::string absolutePath(std::string_view path) {
  std::string systemPath = toSystemPath(path);
  if (!systemPath.empty() && systemPath[0] == '/') return systemPath;
  std::vector<char> current(PATH_MAX + 1);
  // Without a current directory the relative path is returned, so the result need not begin with a
  // slash.
  if (!::getcwd(current.data(), current.size())) return systemPath;
  return std::string(current.data()) + "/" + systemPath;
}

std::string toSystemPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string resolveExistingName(std::string_view path) {
  std::string systemPath = toSystemPath(path);
  if (systemPath.empty() || pathExists(systemPath)) return systemPath;
  std::size_t slash = systemPath.rfind('/');
  // The slash stays on the directory, so "/name" searches "/" and the found name can be appended
  // directly.
  std::string directory = slash == std::string::npos ? "." : systemPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? systemPath : systemPath.substr(slash + 1);
  if (base.empty()) return systemPath;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return systemPath;
  std::string found;
  // The first match in directory order wins; with both "A.DAT" and "a.dat" present, a request for
  // "A.dat" may get either.
  while (struct dirent* entry = ::readdir(dir)) {
    if (equalsIgnoringCase(entry->d_name, base)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  if (found.empty()) return systemPath;
  return slash == std::string::npos ? found : directory + found;
}

std::string linkTarget(std::string_view path) {
  std::string current = toSystemPath(path);
  // As the system does, give up after 40 links (a loop).
  for (int links = 0; links < 40; ++links) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // One byte more than the reported length shows a target that grew: for length 9 the buffer
    // holds 10, and a read of 10 is refused as possibly cut short. A reported length of 0 falls
    // back to PATH_MAX.
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return current;
    std::string next(target.data(), static_cast<std::size_t>(n));
    if (next[0] != '/') {
      std::size_t slash = current.rfind('/');
      // A relative target counts from the link's own directory: "a/b" pointing to "c" leads to
      // "a/c".
      if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
    }
    current = next;
  }
  return current;
}

OutputPlace outputPlaceOf(std::string_view path) {
  std::string systemPath = toSystemPath(path);
  struct stat info;
  if (::stat(systemPath.c_str(), &info) == 0)
    return S_ISREG(info.st_mode) ? OutputPlace::Regular : OutputPlace::NotRegular;
  if (errno != ENOENT) return OutputPlace::Unknown;
  // Nothing there, or a link that leads nowhere yet: the file is made at its end.
  return OutputPlace::Absent;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  if (exists != other.exists) return false;
  // Device and inode make hard links to one file equal; path is left empty for files that exist,
  // so it must not be compared there.
  return exists ? device == other.device && inode == other.inode : path == other.path;
}

FileIdentity identityOf(std::string_view path) {
  std::string systemPath = toSystemPath(path);
  FileIdentity identity;
  struct stat info;
  if (::stat(systemPath.c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    return identity;
  }
  // Links go first, since a dangling link and its target name the same future file; only then is
  // the directory of that target resolved.
  identity.path = absolutePathOf(linkTarget(systemPath));
  return identity;
}

std::vector<std::string> regularFilesIn(std::string_view directory) {
  std::vector<std::string> names;
  std::string path = toSystemPath(directory);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    std::string full = path + (path.empty() || path.back() == '/' ? "" : "/") + name;
    if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(std::move(name));
  }
  ::closedir(dir);
  // std::string compares as unsigned bytes.
  std::sort(names.begin(), names.end());
  return names;
}
