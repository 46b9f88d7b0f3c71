#pragma once
// Where a user's own files go on Linux: the environment's say (the XDG base
// directories, HOME, TMPDIR), whether a directory can take new files, and a
// private directory of the run's own.

#include <string>
#include <string_view>

/// The value of an environment variable; "" when it is not set.
std::string environmentValue(const char* name);

/// $XDG_CONFIG_HOME, or $HOME/.config when that is unset, empty or relative;
/// "" when HOME is not set either.
std::string userConfigDirectory();

/// $XDG_STATE_HOME, or $HOME/.local/state when that is unset, empty or
/// relative; "" when HOME is not set either.
std::string userStateDirectory();

/// True when the directory exists and this process may create files in it
/// ("" is the current directory).
bool directoryWritable(std::string_view path);

/// Creates the directory and any missing parents (mode 0700, as the user's
/// own); true when it exists afterwards.
bool createDirectories(std::string_view path);

/// Where the run's private directories are made: $TMPDIR, or /tmp when that
/// is unset, empty or relative; with a '/' at its end.
std::string temporaryDirectory();

/// A new directory of the run's own in temporaryDirectory(), named
/// quiplets-XXXXXX, mode 0700; "" with errno set when none can be made.
std::string makePrivateDirectory();

/// Removes a directory and everything in it; links in it are removed, never
/// followed. Reports nothing.
void removeDirectoryTree(std::string_view path);
