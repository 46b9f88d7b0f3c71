#pragma once
// Unpacking .qwk and .rep packets through an archiver, and removing what was unpacked.

#include "app/run_settings.h"

void extractPacket(RunSettings& settings);
void removeExtractedFiles(const RunSettings& settings);
