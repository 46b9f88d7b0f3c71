/*
 * Stops the run where someone must look or decide. The pauses go through the console and skip
 * prompt and key when it is not watched, while questions go to standard error and follow the
 * process-wide setting kept by setAnswering.
 */
#include "console/prompts.h"

#include <string>

#include "console/console.h"
#include "platform/run_end.h"

void keyPause() {
  Console& screen = console();
  screen.gotoXY(1, 25);
  if (!screen.watched()) return;
  screen.write("Press any key to continue...");
  screen.readKey();
}

void pagePause(std::string_view prompt, bool screenColor) {
  Console& screen = console();
  if (screen.watched()) {
    screen.write(prompt);
    int key = screen.readKey();
    if (key == 'N' || key == 'n') {
      if (screenColor) screen.normalVideo();
      endRun(1);
    }
  }
  screen.gotoXY(1, 25);
  screen.deleteLine();
  screen.clearScreen();
}

namespace {
Answering answering = Answering::ByKey;
}  // namespace

void setAnswering(Answering who) { answering = who; }

bool askYesNo(std::string_view question, std::string_view afterYes) {
  // Returns before afterYes is looked at, so that text follows only a yes given by key.
  if (answering == Answering::AllYes) {
    std::string logged = "\n";
    logged.append(question);
    logged.append(" yes (--yes)\n");
    writeStandardError(logged);
    return true;
  }
  std::string text = "\a\n";
  text.append(question);
  if (answering == Answering::Nobody) {
    text.append(" no (--quiet)\n");
    writeStandardError(text);
    return false;
  }
  writeStandardError(text);
  // Unlike the pauses, this reads even when the screen is not watched, so redirected input can
  // answer.
  int key = console().readKey();
  bool yes = key == 'Y' || key == 'y';
  if (yes && !afterYes.empty()) writeStandardError(afterYes);
  return yes;
}
