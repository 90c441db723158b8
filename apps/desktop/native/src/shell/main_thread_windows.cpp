/*
 * Another thread queues work with later(), which signals the event and posts at most one wake
 * message; the window's thread runs it with drain(). Without an attached window, later() drops
 * work, and detach() drops what waits.
 */
#include "shell/main_thread_windows.h"

#include <utility>

namespace ulmora::shell {

// Auto-reset and unsignalled at first; a null handle leaves only the wake message.
MainThread::MainThread() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MainThread::~MainThread() {
  if (event_) CloseHandle(event_);
}

void MainThread::bind() { thread_ = GetCurrentThreadId(); }

void MainThread::attach(HWND window, UINT wake_message, Post post) {
  std::lock_guard lock(mutex_);
  window_ = window;
  wake_message_ = wake_message;
  post_ = std::move(post);
  wake_posted_ = false;
}

void MainThread::detach() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    // The dropped work is destroyed once the lock is released.
    dropped.swap(queue_);
    queued_.store(false, std::memory_order_release);
  }
}

bool MainThread::run(std::function<void()> fn) {
  if (is_current()) {
    fn();
    return true;
  }
  return later(std::move(fn));
}

bool MainThread::later(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (!window_) return false;
  queue_.push_back(std::move(fn));
  queued_.store(true, std::memory_order_release);
  if (event_) SetEvent(event_);
  // Stays false when posting fails, so the next call posts again.
  if (!wake_posted_) wake_posted_ = post_(window_, wake_message_, 0, 0) != FALSE;
  return true;
}

void MainThread::drain() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    work.swap(queue_);
    wake_posted_ = false;
    queued_.store(false, std::memory_order_release);
  }
  // Runs outside the lock, so work may call later() without deadlock; what it queues waits for the
  // next drain.
  for (auto& fn : work) fn();
}

}  // namespace ulmora::shell
