#pragma once
// Names as the system takes them, and what a name stands for. Paths may use
// '\' or '/'; '\' becomes '/' on the way to the system. A name to be read
// that does not exist exactly falls back to a file in the same directory
// whose name matches it without regard to ASCII letter case (packets made on
// DOS hold MESSAGES.DAT).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The path as the system takes it: every '\' turned into '/'.
std::string toSystemPath(std::string_view path);

/// The system path of the file that stands for `path`: the exact name when it
/// exists, else a same-directory name equal without regard to case, else the
/// exact name.
std::string resolveExistingName(std::string_view path);

/// The system path that the links at `path` lead to, followed to the end
/// (also to a target that does not exist yet); `path` itself when it is no link.
std::string linkTarget(std::string_view path);

/// The path from the root: a relative one joined to the current directory
/// as it is (nothing resolved).
std::string absolutePath(std::string_view path);

/// What stands at a name that the program is to write, links followed.
enum class OutputPlace {
  Absent,      // nothing yet (or a link to nothing): the file is made there
  Regular,     // a regular file, which the new one replaces
  NotRegular,  // a directory, a device, a FIFO or a socket: never replaced
  Unknown,     // the name cannot be looked at (errno says why)
};

/// What stands at `path` (the exact name, links followed); errno set for Unknown.
OutputPlace outputPlaceOf(std::string_view path);

/// Which file a name stands for, to tell whether two names are one file: a
/// file that exists by its device and inode, one that does not by the
/// absolute path it would be made at (links followed, the directory's own
/// links resolved).
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string path;  // when it does not exist

  bool operator==(const FileIdentity& other) const;
};

/// The identity of the file that `path` names exactly (links followed).
FileIdentity identityOf(std::string_view path);

/// The names of the regular files in a directory (links followed), not
/// those of its subdirectories, in unsigned byte order; empty when it
/// cannot be read.
std::vector<std::string> regularFilesIn(std::string_view directory);
