#pragma once
// A detached tmux session for end-to-end tests of the program on a real
// terminal: a server of its own (-L with a unique name, its socket under the
// given scratch directory), one pane of a chosen size running a command,
// keys sent to it, its text and colours read back.

#include <functional>
#include <string>
#include <vector>

/// One tmux server with one session; the destructor kills it.
class TmuxSession {
 public:
  /// The path of the tmux program, or "" when it is not installed.
  static std::string program();

  /// Starts the shell command `command` in `directory` in a pane `columns` x `rows`.
  TmuxSession(const std::string& directory, const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  /// Sends tmux key names ("C-c", "Enter", "y").
  void sendKeys(const std::vector<std::string>& keys);
  /// Waits until the pane shows `text`; false when it never did (after a generous limit).
  bool waitForText(const std::string& text);
  /// Waits until the pane's title (set by the command with OSC 2) is `title`;
  /// since tmux reads the pane's output in order, all output before it has
  /// then reached the pane.
  bool waitForTitle(const std::string& title);
  /// Waits until the file exists and holds `text`; false when it never did.
  static bool waitForFile(const std::string& path, const std::string& text = "");
  /// Waits until `condition` holds; false when it never did (after a generous limit).
  static bool waitFor(const std::function<bool()>& condition);
  /// The file exists and holds `text`.
  static bool fileHolds(const std::string& path, const std::string& text);

  /// The pane's rows as text (UTF-8), trailing blanks removed.
  std::vector<std::string> rows();
  /// The pane's rows with the colour sequences tmux uses for them (capture-pane -e).
  std::vector<std::string> rowsWithColours();
  /// The cursor, 1-based: {column, row}.
  std::pair<int, int> cursor();
  void kill();

 private:
  std::string tmux(const std::vector<std::string>& args, int* status = nullptr);
  std::vector<std::string> capture(bool colours);

  std::string directory_;
  std::string socketName_;
  bool started_ = false;
};

/// Skips the test when tmux is not installed.
#define SKIP_WITHOUT_TMUX()                                                      \
  do {                                                                           \
    if (TmuxSession::program().empty()) GTEST_SKIP() << "tmux is not installed"; \
  } while (false)

/// A shell script for a pane: `setup`, then the terminal's modes noted in
/// modes-before.txt, `programLine`, its status in status.txt, the modes again
/// in modes-after.txt, done.txt, the pane's title set to "finished" (which
/// changes no cell), and the pane kept open for reading.
std::string scriptNotingModes(const std::string& setup, const std::string& programLine);
