#pragma once
// The console's two recurring pauses and the yes/no question.

#include <string_view>

/// Cursor to column 1, row 25; "Press any key to continue..."; one key (any).
void keyPause();

/// Writes `prompt` at the cursor and reads a key. 'N' or 'n' ends the run with
/// status 1 (normal video first when `screenColor`); any other key moves the
/// cursor to column 1, row 25, deletes that line and clears the screen.
void pagePause(std::string_view prompt, bool screenColor);

/// A bell, a line feed and the question on the standard error stream, then one
/// key without echo: true for Y or y; any other key, or none, is no.
bool askYesNo(std::string_view question);
