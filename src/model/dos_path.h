#pragma once
// Paths split and joined the way DOS built names: leading spaces skipped, at
// most 80 characters looked at; the drive is a letter and colon, the directory
// runs to the last '\' or '/' (at most 65 characters), the name follows (at
// most 8) and the extension is the last '.' of the file-name part and at most
// 3 characters after it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fixed_text.h"

/// The four parts of a path.
struct DosPath {
  static constexpr std::size_t kMaxDirectory = 65;

  FixedText<3> drive;                      // "C:" or empty
  FixedText<kMaxDirectory + 1> directory;  // "\QWK\" or empty
  FixedText<9> name;                       // "MESSAGES"
  FixedText<5> extension;                  // ".DAT", with its dot, or empty
};

DosPath splitPath(std::string_view path);

/// Drive, directory, name and extension put back together.
std::string joinPath(std::string_view drive, std::string_view directory, std::string_view name,
                     std::string_view extension);

/// Drive plus directory of a path ("C:\QWK\" of "C:\QWK\FOO.DAT").
std::string directoryOf(std::string_view path);

/// True when the directory of `path` fits the 65 characters a split keeps.
bool directoryFits(std::string_view path);

/// What follows the last drive colon, '\' or '/', whole ("@CONFS.LST").
std::string_view fileNamePart(std::string_view path);
