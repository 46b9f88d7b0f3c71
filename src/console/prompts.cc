#include "console/prompts.h"

#include <string>

#include "console/console.h"
#include "platform/run_end.h"

void keyPause() {
  Console& screen = console();
  screen.gotoXY(1, 25);
  screen.write("Press any key to continue...");
  screen.readKey();
}

void pagePause(std::string_view prompt, bool screenColor) {
  Console& screen = console();
  screen.write(prompt);
  int key = screen.readKey();
  if (key == 'N' || key == 'n') {
    if (screenColor) screen.normalVideo();
    endRun(1);
  }
  screen.gotoXY(1, 25);
  screen.deleteLine();
  screen.clearScreen();
}

bool askYesNo(std::string_view question) {
  std::string text = "\a\n";
  text.append(question);
  writeStandardError(text);
  int key = console().readKey();
  return key == 'Y' || key == 'y';
}
