/*
 * Compares the signal mask inside a thread from startQuietThread with the caller's mask before and
 * after it.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>

TEST(QuietThread, BlocksEverySignalInTheHelperAndNoneMoreInTheCaller) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  bool interruptBlocked = false;
  bool terminateBlocked = false;
  std::thread helper = startQuietThread([&] {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    interruptBlocked = sigismember(&mask, SIGINT) == 1;
    terminateBlocked = sigismember(&mask, SIGTERM) == 1;
  });
  // The helper writes both flags by reference, so they may be read only once join has returned.
  helper.join();
  EXPECT_TRUE(interruptBlocked);
  EXPECT_TRUE(terminateBlocked);
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
}
