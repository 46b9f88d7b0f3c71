#pragma once
// The program's helper threads: started with every signal blocked, and as
// many as the processors this process may run on.

#include <functional>
#include <thread>
#include <vector>

/// Starts a helper thread with every signal blocked in it, so that Ctrl-C and
/// the terminal's signals always reach the main thread's reads and waits.
/// Throws std::system_error when no thread can be started.
std::thread startQuietThread(std::function<void()> work);

/// The number of processors this process may run on (1 at least).
unsigned availableProcessors();

/// Where threads started side by side begin: the processors this process
/// may run on but the calling thread's own, in turn. The system places a new
/// thread beside the one that starts it and leaves it there while it keeps
/// that processor busy, so threads that work from the start each go to a
/// processor of their own.
class ThreadPlaces {
 public:
  ThreadPlaces();
  /// Moves the calling thread to the place of the `n`th thread started, then
  /// lets it run on every processor again (it stays where it is unless the
  /// system finds a reason to move it).
  void moveThere(unsigned n) const;

 private:
  std::vector<int> processors_;  // the process's but the starter's
};
