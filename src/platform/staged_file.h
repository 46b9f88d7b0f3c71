#pragma once
// A file that appears whole or not at all. Its bytes go into a hidden
// temporary file beside its target, which is put in the target's place only
// when the run has written it all; until then, and whatever ends the run
// before, the target stays as it was (or absent).
//
// The temporary has no name where the file system allows it (O_TMPFILE):
// it is linked into place, directly when the target does not exist, else
// under a unique name that is then renamed over the target. Elsewhere it is
// named .NAME.quiplets-XXXXXX from the start and renamed at the end. Only
// a process killed outright (SIGKILL, a crash of the machine) between the
// link and the rename, or while a named temporary is written, leaves such a
// file; a later run that writes NAME removes those older than a day.

#include <cstdint>
#include <string>
#include <string_view>

/// A file staged beside its target until it is committed.
class StagedFile {
 public:
  /// How the temporary is kept: without a name (O_TMPFILE) where possible.
  enum class Form { Unnamed, Named };

  StagedFile() = default;
  ~StagedFile() { discard(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// Makes the temporary for `path` (links followed: the target of a link is
  /// replaced and the link stays), with the mode, owner and group the target
  /// has (a new file: 0666 less the umask), after removing the stale
  /// temporaries of the target's name. False with errno set when it cannot
  /// be made; a target that is not a regular file fails with EISDIR (a
  /// directory) or EINVAL.
  bool create(std::string_view path, Form form = Form::Unnamed);
  bool isOpen() const { return fd_ >= 0; }
  /// The descriptor the bytes are written to.
  int descriptor() const { return fd_; }
  /// The name as it was given, for messages.
  const std::string& name() const { return name_; }
  /// The file the temporary replaces (the end of the links).
  const std::string& target() const { return target_; }
  /// True while the temporary has a name of its own.
  bool named() const { return !tempPath_.empty(); }

  /// Starts the file afresh: empties it, the next byte written is its first.
  bool startAfresh();
  /// The next byte written goes after what the file holds.
  bool moveToEnd();

  /// Writes the temporary to the disk and puts it in the target's place.
  /// False with errno set when that fails; the target then stays as it was
  /// and the temporary is removed.
  bool commit();
  /// Drops the temporary; the target stays as it was.
  void discard();

 private:
  bool createUnnamed(const std::string& directory);
  bool createNamed(const std::string& directory, const std::string& base);
  bool linkIntoPlace();

  int fd_ = -1;
  std::string name_;
  std::string target_;
  std::string tempPath_;  // the named form's temporary
};

/// Removes the temporaries of `path`'s name (.NAME.quiplets-XXXXXX beside
/// it, regular files only) whose last change is older than a day.
void removeStaleTemporaries(std::string_view path, std::int64_t now);

/// Break handling: drops every temporary still staged, so that each target
/// stays as it was.
void discardAllStagedFiles();
