#pragma once
// The console's two recurring pauses and the yes/no question.

#include <string_view>

/// Cursor to column 1, row 25; "Press any key to continue..."; one key (any).
/// When nobody watches the screen (the plain stream), the cursor moves and
/// nothing is written or read.
void keyPause();

/// Writes `prompt` at the cursor and reads a key. 'N' or 'n' ends the run with
/// status 1 (normal video first when `screenColor`); any other key moves the
/// cursor to column 1, row 25, deletes that line and clears the screen. When
/// nobody watches the screen, the page ends so without a prompt or a key.
void pagePause(std::string_view prompt, bool screenColor);

/// A bell, a line feed and the question on the standard error stream, then one
/// key without echo: true for Y or y; any other key, or none, is no. After a
/// yes, `afterYes` follows on the standard error stream. While every question
/// is answered yes, no key is read: a line feed, the question and
/// " yes (--yes)" and a line feed go to the standard error stream for the log.
bool askYesNo(std::string_view question, std::string_view afterYes = "");

/// Whether every later question is answered yes without a key (--yes).
void answerEveryQuestionYes(bool on);
