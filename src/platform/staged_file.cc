#include "platform/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/file_paths.h"

namespace {

constexpr std::string_view kTemporaryMark = ".quiplets-";
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of the name
constexpr std::int64_t kStaleAfterSeconds = 24 * 60 * 60;

std::vector<StagedFile*>& stagedFiles() {
  static std::vector<StagedFile*> files;
  return files;
}

void forget(StagedFile* file) {
  auto& files = stagedFiles();
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

// The directory part of a system path with its slash ("" for none), and the rest.
std::string directoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string basePart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.quiplets-" in the directory of the target.
std::string temporaryPrefix(const std::string& target) {
  return directoryPart(target) + "." + basePart(target) + std::string(kTemporaryMark);
}

// Six letters and digits, different in every call.
std::string uniqueLetters() {
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kUniqueLength] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto mixed = static_cast<unsigned long long>(now.tv_nsec) ^ static_cast<unsigned long long>(::getpid()) << 20;
    for (unsigned char& byte : random) {
      mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
      byte = static_cast<unsigned char>(mixed >> 33);
    }
  }
  std::string letters;
  for (unsigned char byte : random) letters.push_back(kLetters[byte % kLetters.size()]);
  return letters;
}

// The new file takes the old one's mode (and owner and group where that is
// permitted); a new name gets the usual 0666 less the umask.
void keepModeOf(const std::string& target, int fd) {
  struct stat old;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not ours to give away: the file stays the writer's.
    }
    ::fchmod(fd, old.st_mode & 07777);
    return;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

bool directoryExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path through which an unnamed temporary is linked.
std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool failWith(int error) {
  errno = error;
  return false;
}

}  // namespace

bool StagedFile::create(std::string_view path, Form form) {
  discard();
  name_ = std::string(path);
  target_ = linkTarget(toSystemPath(path));
  OutputPlace place = outputPlaceOf(target_);
  if (place == OutputPlace::NotRegular) return failWith(directoryExists(target_) ? EISDIR : EINVAL);
  if (place == OutputPlace::Unknown) return false;
  removeStaleTemporaries(target_, static_cast<std::int64_t>(std::time(nullptr)));
  std::string directory = directoryPart(target_);
  bool made = (form == Form::Unnamed && createUnnamed(directory.empty() ? "." : directory)) ||
              createNamed(directory, basePart(target_));
  if (!made) return false;
  keepModeOf(target_, fd_);
  stagedFiles().push_back(this);
  return true;
}

bool StagedFile::createUnnamed(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Linked through /proc at the end: without it the file could never get a name.
  if (::access(descriptorPath(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool StagedFile::createNamed(const std::string& directory, const std::string& base) {
  std::string path = directory + "." + base + std::string(kTemporaryMark) + "XXXXXX";
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  tempPath_ = path;
  return true;
}

bool StagedFile::startAfresh() {
  if (fd_ < 0) return failWith(EBADF);
  while (::ftruncate(fd_, 0) != 0) {
    if (errno != EINTR) return false;
  }
  return ::lseek(fd_, 0, SEEK_SET) == 0;
}

bool StagedFile::moveToEnd() {
  if (fd_ < 0) return failWith(EBADF);
  return ::lseek(fd_, 0, SEEK_END) >= 0;
}

bool StagedFile::linkIntoPlace() {
  if (named()) return ::rename(tempPath_.c_str(), target_.c_str()) == 0;
  std::string source = descriptorPath(fd_);
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  // An old file stands there: a name of its own first, then the rename over it.
  std::string prefix = temporaryPrefix(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string unique = prefix + uniqueLetters();
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, unique.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(unique.c_str(), target_.c_str()) == 0) return true;
    int error = errno;
    ::unlink(unique.c_str());
    return failWith(error);
  }
  return failWith(EEXIST);
}

bool StagedFile::commit() {
  if (fd_ < 0) return failWith(EBADF);
  bool placed = ::fsync(fd_) == 0 || errno == EINVAL;
  // Whatever came to stand at the name in the meantime is not replaced unless it is a file.
  if (placed && outputPlaceOf(target_) == OutputPlace::NotRegular) placed = failWith(EINVAL);
  if (placed) placed = linkIntoPlace();
  int error = errno;
  if (placed) tempPath_.clear();
  discard();
  return placed || failWith(error);
}

void StagedFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (named()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  forget(this);
}

void removeStaleTemporaries(std::string_view path, std::int64_t now) {
  std::string target = linkTarget(toSystemPath(path));
  std::string directory = directoryPart(target);
  // Built by appending: g++ 12 at -O3 takes "." + a string for an overlapping copy (-Wrestrict).
  std::string start = ".";
  start.append(basePart(target)).append(kTemporaryMark);
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != start.size() + kUniqueLength || name.substr(0, start.size()) != start) continue;
    std::string leftover = directory + std::string(name);
    struct stat info;
    if (::lstat(leftover.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (static_cast<std::int64_t>(info.st_mtime) < now - kStaleAfterSeconds) stale.push_back(leftover);
  }
  ::closedir(dir);
  for (const std::string& file : stale) ::unlink(file.c_str());
}

void discardAllStagedFiles() {
  auto files = stagedFiles();
  for (StagedFile* file : files) file->discard();
}
