#include "packet/output_files.h"

void openOutputFile(const RunSettings&, ReportOutput&) {}
void makeAnsiTwinName(const RunSettings&, ReportOutput&) {}
