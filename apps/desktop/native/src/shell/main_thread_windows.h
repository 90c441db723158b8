#pragma once

// The Windows twin of main_thread_linux.h.

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace ulmora::shell {

// Work for the window's thread, the one that made the window and runs its
// message loop, where every WebView2 call must be made. Another thread
// queues it and wakes the window's thread, which runs the queue. At most one
// wake-up message of ours waits in the window's queue, so a flood of answers
// (a download's progress) never meets the system's limit on posted messages;
// should a wake-up still not go, the message loop, which waits on the
// queue's event beside its messages, runs the queue.
class MainThread {
 public:
  MainThread();
  ~MainThread();
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  // Binds to the calling thread, the window's.
  void bind();
  using Post = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;
  // The window that `wake_message`, posted with `post`, wakes, once it
  // exists.
  void attach(HWND window, UINT wake_message, Post post);
  // The window has gone: what is queued, and what comes later, is dropped.
  void detach();
  bool is_current() const { return GetCurrentThreadId() == thread_; }

  // Runs `fn` at once when called on the window's thread, else queues it.
  // False when there is no window to run it on (it is dropped).
  bool run(std::function<void()> fn);
  // Queues `fn` even on the window's thread, to run once the handler that
  // asks has returned. False as for run().
  bool later(std::function<void()> fn);
  // On the window's thread: runs what is queued.
  void drain();
  // Cheap enough for every turn of the message loop.
  void drain_if_queued() {
    if (queued_.load(std::memory_order_acquire)) drain();
  }
  // Set whenever work is queued; the message loop waits on it beside its
  // messages.
  HANDLE wake_event() const { return event_; }

 private:
  DWORD thread_ = 0;
  HANDLE event_ = nullptr;
  std::mutex mutex_;
  HWND window_ = nullptr;
  UINT wake_message_ = 0;
  Post post_;
  bool wake_posted_ = false;
  std::deque<std::function<void()>> queue_;
  std::atomic<bool> queued_{false};
};

}  // namespace ulmora::shell
