#pragma once
// The input of the run: packets, message files and list files, and the
// names derived from them.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/input.h"
#include "model/options.h"

/// What a named file is to the program, by its name.
enum class InputKind {
  NotAnInput,   // any other extension: an output name
  QwkPacket,    // .qwk
  ReplyPacket,  // .rep
  DatFile,      // .dat: the messages.dat of its directory
  MsgFile,      // .msg
  ListFile,     // the file-name part begins with '@'
};

/// The kind of a name: a list file by its leading '@', else by the extension
/// without regard to letter case.
InputKind classifyInput(std::string_view name);

/// The list file a '@' name stands for: its directory and its file-name part
/// without the '@' ("C:\QWK\@CONFS.LST" gives "C:\QWK\CONFS.LST").
std::string listFilePathOf(std::string_view input);

/// Selects an input of any kind: a packet or message file sets the input's
/// name, extension and derived names; a list file is read (readListFile).
/// Counting and existence tests are the callers' job.
void selectInput(std::string_view name, Options& options, Input& input);

/// Reads the list file `name` names into the input's messageFiles and the
/// first rows of its conferences (a list turns /i and /q off); ends the run
/// when it cannot be opened or a number is invalid.
void readListFile(std::string_view name, Options& options, Input& input);

/// At most this many list lines are taken: one per row and entry.
constexpr std::size_t kMaxListLines = 256;

/// A packet or message file named by a directory ends the run with
/// ""NAME" is a directory" (status 1): its extension makes it an input, and a
/// directory is none.
void refuseDirectoryInput(const Input& input);

/// Places the input's qwikmail.cfg in qwkCfgPath when that is set, and ends
/// the run when it does not exist.
void placeQwikmailCfg(const Options& options, Input& input);
