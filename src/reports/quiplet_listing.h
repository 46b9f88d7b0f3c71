#pragma once
// The listing of the stored quiplets, to the report file or a page at a time
// on the screen.

#include <cstdint>

#include "reports/report_sink.h"
#include "store/quiplet_store.h"

/// Writes every stored quiplet in ascending order: "\t%s\n" into a file sink,
/// or "        %s\r\n" on the screen, 24 to a page with "-more-" between
/// pages ('N' or 'n' there ends the run with status 1). Returns the number of
/// quiplets listed.
std::int32_t listQuiplets(QuipletStore& store, ReportSink& sink);
