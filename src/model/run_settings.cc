/*
 * Joins the build's version into the banner and answers two read-only questions about RunSettings.
 */
#include "model/run_settings.h"

#include "platform/ascii.h"

const char* const titleBanner = "Quiplets v" QUIPLETS_VERSION " (c) 2026 The Quiplets Developers";
const char* const programVersion = QUIPLETS_VERSION;

std::size_t RunSettings::messageFileCount() const {
  // Size is tested first: with all 256 entries filled, messageFiles[256] must not be read.
  std::size_t n = 0;
  while (n < messageFiles.size() && !messageFiles[n].empty()) ++n;
  return n;
}

bool RunSettings::isInputExt(std::string_view ext) const { return equalsIgnoringCase(inputExt.view(), ext); }
