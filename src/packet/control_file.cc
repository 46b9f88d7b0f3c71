#include "packet/control_file.h"

void openControlFile(const RunSettings&, DosTextReader&) {}
void readControlHeader(DosTextReader&, RunSettings&) {}
void readControlFile(DosTextReader&, ConferenceTable&) {}
