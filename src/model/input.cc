/*
 * Answers questions about an input from its stored names.
 */
#include "model/input.h"

#include "platform/ascii.h"

std::size_t Input::messageFileCount() const {
  // Names after a gap are not counted.
  std::size_t n = 0;
  while (n < messageFiles.size() && !messageFiles[n].empty()) ++n;
  return n;
}

bool Input::hasExtension(std::string_view ext) const { return equalsIgnoringCase(extension.view(), ext); }
