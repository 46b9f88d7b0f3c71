#pragma once
// The program's helper threads: started with every signal blocked, and as
// many as the processors this process may run on.

#include <functional>
#include <thread>

/// Starts a helper thread with every signal blocked in it, so that Ctrl-C and
/// the terminal's signals always reach the main thread's reads and waits.
/// Throws std::system_error when no thread can be started.
std::thread startQuietThread(std::function<void()> work);

/// The number of processors this process may run on (1 at least).
unsigned availableProcessors();
