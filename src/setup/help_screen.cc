/*
 * Shows fixed blocks of text and ends the run, by one of two paths. Normally the blocks go to the
 * console one after another, with the colour changed between them; when the console is silenced,
 * they are joined into one string for standard error instead. Neither path returns to the caller.
 */
#include "setup/help_screen.h"

#include <string>

#include "console/console.h"
#include "model/program_title.h"
#include "platform/run_end.h"

namespace {

// Rows 3 to 13.
constexpr const char* kUsageText =
    "\r\n\r\n"
    "        Usage:     quiplets [d:][path]filename <output>\r\n"
    "\r\n"
    "        Switches:  /t - Quiplets Only           /u - Usage Report Only\r\n"
    "                   /b - Bar Chart Only          /n - Table Only\r\n"
    "                   /x - Total Bar Only          /w - Total by Conf Only\r\n"
    "                   /s - BIOS writes             /c - Screen color off\r\n"
    "                   /h - Historical data         /o - Overwrite output\r\n"
    "                   /a - ANSI output             /g - ASCII and ANSI output\r\n"
    "                   /i - Read Qwikmail.cfg       /q - Read QNet packet\r\n"
    "                   /d - Don't extr. control.dat /? - Help (this screen)\r\n"
    "                   /f[d:][path]filename - Save file (quiplets.sav default)";

// Rows 15 and 16.
constexpr const char* kNoteText =
    "\r\n\r\n"
    "        Note:      An extension of QWK and REP will extract the packet\r\n"
    "                   while DAT and MSG will bypass this step.";

// Rows 18 to 20: who makes the program and on what terms.
constexpr const char* kClosingNotice =
    "\r\n\r\n"
    "        Quiplets is made by The Quiplets Developers.\r\n"
    "        It is free to use: run it, copy it and pass it on to other\r\n"
    "        sysops as you like.";

// The screen's text with line feeds for line ends.
std::string withLineFeeds(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // At a CR LF pair the index steps onto the line feed, which is then copied, so "a\r\nb"
    // becomes "a\nb". A carriage return without a line feed after it is kept.
    if (text.substr(at, 2) == "\r\n") ++at;
    out.push_back(text[at]);
  }
  return out;
}

// With the screen silenced (--quiet) nobody would see the help screen, so
// its text goes to standard error like an error's message.
[[noreturn]] void showHelpOnStandardError() {
  std::string text = "\a\n" + std::string(titleBanner) + kUsageText + kNoteText + kClosingNotice + "\r\n";
  writeStandardError(withLineFeeds(text));
  endRun(1);
}

}  // namespace

void showHelpScreen(bool colour) {
  Console& screen = console();
  // Tested before anything is drawn; the call does not return, so the code below runs only with a
  // console that shows its output.
  if (screen.silenced()) showHelpOnStandardError();
  if (colour) screen.setTextAttribute(attr::kLightRedOnBlue);
  screen.clearScreen();
  writeStandardError("\a");
  screen.write(titleBanner);
  if (colour) screen.setTextColor(colour::kWhite);
  // Each block opens with two line ends and closes with none, so usage text ending on row 13 puts
  // the note on row 15. The row numbers hold only while the blocks are written in this order.
  screen.write(kUsageText);
  screen.write(kNoteText);
  if (colour) screen.setTextColor(colour::kLightRed);
  screen.write(kClosingNotice);
  if (colour) screen.normalVideo();
  // Leaves the cursor below the notice, which ends on row 20, so later output does not overwrite
  // the text.
  screen.gotoXY(1, 24);
  endRun(1);
}
