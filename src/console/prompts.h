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

/// Who answers the yes/no questions of the run.
enum class Answering {
  ByKey,   // one key from standard input
  AllYes,  // --yes: each question is answered yes without a key
  Nobody,  // --quiet without --yes: nobody is there, each question is answered no
};

/// A bell, a line feed and the question on the standard error stream, then one
/// key without echo: true for Y or y; any other key, or none, is no. After a
/// yes, `afterYes` follows on the standard error stream. No key is read while
/// every question is answered yes (a line feed, the question, " yes (--yes)"
/// and a line feed go to the standard error stream for the log) nor while
/// nobody answers (the bell, a line feed, the question, " no (--quiet)" and a
/// line feed, and the answer is no).
bool askYesNo(std::string_view question, std::string_view afterYes = "");

/// Who answers the later questions.
void setAnswering(Answering answering);
