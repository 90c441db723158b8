#include "worker_pool.h"

namespace ulmora {

WorkerPool::WorkerPool(std::size_t max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_cv_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void WorkerPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(job));
  if (idle_ >= queue_.size()) {
    work_cv_.notify_one();
    return;
  }
  if (threads_.size() < max_threads_) {
    threads_.emplace_back([this] { worker_loop(); });
  } else {
    work_cv_.notify_one();
  }
}

void WorkerPool::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_cv_.wait(lock, [this] { return queue_.empty() && running_jobs_ == 0; });
}

void WorkerPool::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      work_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      continue;
    }
    auto job = std::move(queue_.front());
    queue_.pop_front();
    ++running_jobs_;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job reports its own failures through its responder; nothing may
      // escape into the pool.
    }
    lock.lock();
    --running_jobs_;
    if (queue_.empty() && running_jobs_ == 0) idle_cv_.notify_all();
  }
}

}  // namespace ulmora
