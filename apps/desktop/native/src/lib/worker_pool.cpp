#include "worker_pool.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>

namespace ulmora {

WorkerPool::WorkerPool(std::size_t max_threads, std::chrono::milliseconds idle_exit)
    : max_threads_(max_threads == 0 ? 1 : max_threads), idle_exit_(idle_exit) {}

WorkerPool::~WorkerPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  work_cv_.notify_all();
  idle_cv_.wait(lock, [this] { return threads_ == 0; });
}

void WorkerPool::submit(std::function<void()> job, std::shared_ptr<const PageLife> page) {
  add(Job{std::move(job), std::move(page), false});
}

void WorkerPool::submit_own(std::function<void()> job, std::shared_ptr<const PageLife> page) {
  add(Job{std::move(job), std::move(page), true});
}

void WorkerPool::add(Job job) {
  if (gone(job)) return;
  std::vector<Job> dropped;  // destroyed after the lock is let go
  std::lock_guard lock(mutex_);
  drop_gone(dropped);
  (job.own ? own_queue_ : queue_).push_back(std::move(job));
  const std::size_t can_start = startable();
  if (idle_ > 0) work_cv_.notify_all();
  // Threads started but not yet looking for work will take some too.
  for (std::size_t n = idle_ + starting_; n < can_start; ++n) start_thread();
}

std::size_t WorkerPool::live_running() const {
  return static_cast<std::size_t>(std::count_if(running_ordinary_.begin(), running_ordinary_.end(),
                                                [](const auto& page) { return !page || !page->gone(); }));
}

std::size_t WorkerPool::startable() const {
  const std::size_t live = live_running();
  const std::size_t turns = live < max_threads_ ? max_threads_ - live : 0;
  return own_queue_.size() + std::min(queue_.size(), turns);
}

bool WorkerPool::take(Job& job) {
  if (!own_queue_.empty()) {
    job = std::move(own_queue_.front());
    own_queue_.pop_front();
    return true;
  }
  if (!queue_.empty() && live_running() < max_threads_) {
    job = std::move(queue_.front());
    queue_.pop_front();
    running_ordinary_.push_back(job.page);
    return true;
  }
  return false;
}

void WorkerPool::drop_gone(std::vector<Job>& dropped) {
  for (auto* queue : {&own_queue_, &queue_}) {
    auto from = std::stable_partition(queue->begin(), queue->end(), [](const Job& j) { return !gone(j); });
    std::move(from, queue->end(), std::back_inserter(dropped));
    queue->erase(from, queue->end());
  }
}

void WorkerPool::start_thread() {
  try {
    std::thread([this] { worker_loop(); }).detach();
    ++threads_;
    ++starting_;
  } catch (const std::system_error&) {
    // No thread to be had now: the job waits for one of those running.
  }
}

void WorkerPool::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_cv_.wait(lock, [this] {
    auto live = [](const Job& j) { return !gone(j); };
    return running_jobs_ == 0 && std::none_of(own_queue_.begin(), own_queue_.end(), live) &&
           std::none_of(queue_.begin(), queue_.end(), live);
  });
}

std::size_t WorkerPool::threads() {
  std::lock_guard lock(mutex_);
  return threads_;
}

void WorkerPool::wait_threads_at_most(std::size_t n) {
  std::unique_lock lock(mutex_);
  idle_cv_.wait(lock, [this, n] { return threads_ <= n; });
}

void WorkerPool::worker_loop() {
  std::unique_lock lock(mutex_);
  --starting_;
  for (;;) {
    std::vector<Job> dropped;
    drop_gone(dropped);
    if (!dropped.empty()) {
      // What they hold (the page's answer) is let go without the lock.
      lock.unlock();
      dropped.clear();
      lock.lock();
      idle_cv_.notify_all();
      continue;
    }
    Job job;
    if (take(job)) {
      ++running_jobs_;
      lock.unlock();
      try {
        job.run();
      } catch (...) {
        // A job reports its own failures through its responder; nothing may
        // escape into the pool.
      }
      job.run = nullptr;  // what it holds goes before the lock is taken
      lock.lock();
      --running_jobs_;
      if (!job.own) running_ordinary_.erase(std::find(running_ordinary_.begin(), running_ordinary_.end(), job.page));
      job.page.reset();
      idle_cv_.notify_all();
      continue;
    }
    if (own_queue_.empty() && queue_.empty()) {
      idle_cv_.notify_all();
      if (stopping_) break;
    }
    ++idle_;
    const bool woke = work_cv_.wait_for(
        lock, idle_exit_, [this] { return startable() > 0 || (stopping_ && own_queue_.empty() && queue_.empty()); });
    --idle_;
    if (!woke) {
      // Idle for the whole stretch: end, unless work came that only this
      // thread can take. Jobs left waiting behind running ones are taken by
      // those when they finish.
      break;
    }
  }
  --threads_;
  idle_cv_.notify_all();
}

}  // namespace ulmora
