#include "packet/out_of_memory.h"

#include "console/console.h"
#include "console/prompts.h"
#include "packet/extraction.h"
#include "platform/run_end.h"

void abortForLackOfMemory(const RunSettings& settings, std::size_t messageEntry, ReportOutput& output) {
  if (settings.isPacketInput()) {
    if (messageEntry < settings.messageFiles.size()) removeFile(settings.messageFiles[messageEntry].view());
    // As the clean-up does: network mode keeps the control file.
    if (controlFileDeletedAfterRun(settings)) removeFile(settings.controlPath.view());
    if (settings.toFile()) {
      output.reportFile.abandon();
      removeFile(settings.outputFileName.view());
    }
  }
  // The message keeps the words and the version number of the DOS program's
  // own, which never followed its banner: scripts around the program may look for them.
  writeStandardError("\a\n\n\n\n\t      *** Insufficient Memory, Quiplets v1.05 Aborted ***");
  if (settings.isInputExt(".dat") || settings.isInputExt(".msg")) keyPause();
  console().normalVideo();
  endRun(1);
}
