#include "packet/out_of_memory.h"

#include "console/console.h"
#include "console/prompts.h"
#include "packet/extraction.h"
#include "platform/run_end.h"

void abortForLackOfMemory(const Options& options, Input& input, ReportOutput& output) {
  removeExtractedFiles(options, input);
  // The DOS program deleted the report file it had begun; here that is the
  // staged one, and a report of an earlier run stays.
  output.reportFile.abandon();
  output.report.discard();
  // The message keeps the words and the version number of the DOS program's
  // own, which never followed its banner: scripts around the program may look for them.
  writeStandardError("\a\n\n\n\n\t      *** Insufficient Memory, Quiplets v1.05 Aborted ***");
  if (input.hasExtension(".dat") || input.hasExtension(".msg")) keyPause();
  console().normalVideo();
  endRun(1);
}
