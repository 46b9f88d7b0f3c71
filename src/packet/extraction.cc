#include "packet/extraction.h"

void extractPacket(RunSettings&) {}
void removeExtractedFiles(const RunSettings&) {}
