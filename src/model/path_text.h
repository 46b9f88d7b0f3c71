#pragma once
// The texts that hold paths.

#include "platform/fixed_text.h"

using PathText = FixedText<80>;  // a path of at most 79 characters
/// A path formed from the program's own directory, which an installed program
/// may have deeper than 79 characters; room for any path the system takes.
using ProgramPathText = FixedText<4097>;
