// The entry point: the run's console and records, the run, and the way out.

#include <memory>

#include "app/driver.h"
#include "console/console.h"
#include "platform/files.h"
#include "platform/large_memory.h"
#include "platform/run_end.h"

int main(int argc, char** argv) {
  returnLargeFreedBlocks();
  installConsole(makeSystemConsole());
  // The run's records are large: they live on the heap as long as the run.
  auto run = std::make_unique<RunState>();
  int status = 0;
  try {
    status = runQuiplets(argc, argv, *run);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  closeAllOpenFiles();
  console().finish();
  return status;
}
