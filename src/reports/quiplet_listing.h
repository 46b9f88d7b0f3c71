#pragma once
// The listing of the stored quiplets, to the report file or a page at a time
// on the screen.

#include <cstdint>

#include "analysis/quiplet_store.h"
#include "platform/files.h"

/// Writes every stored quiplet in ascending order: "\t%s\n" to the report file
/// when fileArgCount is 2, otherwise "        %s\r\n" on the console, 24 to a
/// page with "-more-" between pages ('N' or 'n' there ends the run with
/// status 1). Returns nodeCount, the number of quiplets listed.
std::int32_t listQuiplets(QuipletStore& store, TextOutputFile& reportFile, int fileArgCount, bool screenColor);
