#include <unistd.h>

#include "console/console.h"
#include "console/plain_stream.h"

std::unique_ptr<Console> makeSystemConsole() {
  std::unique_ptr<Renderer> renderer = std::make_unique<PlainStreamRenderer>(STDOUT_FILENO);
  std::unique_ptr<KeySource> keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  return std::make_unique<Console>(std::move(renderer), std::move(keys));
}
