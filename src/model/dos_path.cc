/*
 * Cuts paths into DOS parts and joins parts again. The functions that take a whole path work on
 * the result of trimmed, so they agree on the same 80 characters at most. fileNamePart returns a
 * view into the caller's text, which must outlive it.
 */
#include "model/dos_path.h"

namespace {
constexpr std::size_t kLookedAt = 80;

std::string_view trimmed(std::string_view path) {
  std::size_t start = 0;
  while (start < path.size() && path[start] == ' ') ++start;
  path.remove_prefix(start);
  // Leading spaces are already gone, so they do not count towards the 80.
  if (path.size() > kLookedAt) path = path.substr(0, kLookedAt);
  return path;
}

bool hasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }
}  // namespace

std::string_view fileNamePart(std::string_view path) {
  path = trimmed(path);
  std::size_t start = hasDrive(path) ? 2 : 0;
  std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos && slash + 1 > start) start = slash + 1;
  return path.substr(start);
}

DosPath splitPath(std::string_view path) {
  path = trimmed(path);
  DosPath parts;
  std::size_t start = 0;
  if (hasDrive(path)) {
    parts.drive.assign(path.substr(0, 2));
    start = 2;
  }
  std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos && slash >= start) {
    // The directory keeps its closing slash: in "C:\QWK\FOO.DAT" start is 2 and slash 6, so five
    // characters, "\QWK\", are taken.
    parts.directory.assign(path.substr(start, slash + 1 - start));
    start = slash + 1;
  }
  std::string_view file = path.substr(start);
  // Searched in the file part only, so dots in directories do not matter; "A.B.TXT" splits into
  // "A.B" and ".TXT".
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name.assign(file);
  } else {
    parts.name.assign(file.substr(0, dot));
    parts.extension.assign(file.substr(dot));  // the dot and at most 3 after it
  }
  return parts;
}

std::string joinPath(std::string_view drive, std::string_view directory, std::string_view name,
                     std::string_view extension) {
  std::string path;
  path.reserve(drive.size() + directory.size() + name.size() + extension.size());
  path.append(drive).append(directory).append(name).append(extension);
  return path;
}

std::string directoryOf(std::string_view path) {
  DosPath parts = splitPath(path);
  return joinPath(parts.drive.view(), parts.directory.view(), "", "");
}

bool directoryFits(std::string_view path) {
  std::string_view file = fileNamePart(path);
  std::string_view whole = trimmed(path);
  std::size_t start = hasDrive(whole) ? 2 : 0;
  // Measured on the uncut text: "C:\QWK\FOO.DAT" gives 14 - 7 - 2 = 5.
  std::size_t directoryLength = whole.size() - file.size() - start;
  return directoryLength <= DosPath::kMaxDirectory;
}
