// The entry point: the run's console and state, the run, and the way out.

#include "app/driver.h"
#include "console/console.h"
#include "platform/files.h"
#include "platform/large_memory.h"
#include "platform/run_end.h"

int main(int argc, char** argv) {
  returnLargeFreedBlocks();
  installConsole(makeSystemConsole());
  static RunState state;
  int status = 0;
  try {
    status = runQuiplets(argc, argv, state);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  closeAllOpenFiles();
  console().finish();
  return status;
}
