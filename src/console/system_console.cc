/*
 * Chooses the two halves of the console independently: standard output decides between escape
 * sequences and a plain stream, standard input between terminal key reads and stream reads, so
 * either one can be redirected alone.
 */
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/plain_stream.h"
#include "console/terminal_keys.h"
#include "console/terminal_renderer.h"

namespace {
// A terminal that takes no positioning or colour sequences.
bool terminalIsDumb() {
  const char* term = std::getenv("TERM");
  // An unset TERM is a null pointer, which must not reach string_view; it counts as not dumb.
  return term && std::string_view(term) == "dumb";
}
}  // namespace

std::unique_ptr<Console> makeSystemConsole() {
  std::unique_ptr<Renderer> renderer;
  if (::isatty(STDOUT_FILENO) && !terminalIsDumb()) {
    renderer = std::make_unique<TerminalRenderer>(STDOUT_FILENO);
  } else {
    renderer = std::make_unique<PlainStreamRenderer>(STDOUT_FILENO);
  }
  std::unique_ptr<KeySource> keys;
  if (::isatty(STDIN_FILENO)) {
    keys = std::make_unique<TerminalKeys>(STDIN_FILENO);
  } else {
    keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  return std::make_unique<Console>(std::move(renderer), std::move(keys));
}
