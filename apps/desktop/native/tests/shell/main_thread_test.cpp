// Work handed to the main thread runs there and nowhere else, also once the
// main loop has ended and nobody holds its context.
#include "shell/main_thread_linux.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ulmora::shell::on_main_thread;

TEST(MainThread, WorkFromAWorkerWaitsForTheMainLoopEvenWhenNoLoopRuns) {
  // As after the window closed: no loop runs, so the default context is free
  // for any thread to take.
  ASSERT_FALSE(g_main_context_is_owner(g_main_context_default()));
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  std::thread worker([&] {
    on_main_thread([&] {
      ran_on = std::this_thread::get_id();
      ran = true;
    });
  });
  worker.join();
  // The call has returned on the worker; the work must still be queued.
  EXPECT_FALSE(ran);
  while (!ran) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(MainThread, WorkOnTheLoopsOwnThreadRunsAtOnce) {
  GMainContext* main = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(main));
  bool ran = false;
  on_main_thread([&] { ran = true; });
  EXPECT_TRUE(ran);
  g_main_context_release(main);
}
