#pragma once

#include "page_life.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ulmora {

// Pool for blocking work (spooler calls, sockets, HTTP). A thread is started
// whenever a job may start and no thread is idle, so one job stuck on a dead
// printer never holds up the next; a thread idle for `idle_exit` ends, so a
// busy hour leaves no threads (and their allocator arenas) behind.
//
// Jobs come in two kinds. An ordinary job runs while fewer than
// `max_threads` ordinary jobs of live pages run, else it waits its turn. A job
// of its own (a printer-state poll) never waits behind others: it starts at
// once on an idle thread or a new one. A job carries the page it was started
// for; once that page has gone, its running jobs no longer count against the
// live page's turn, and those still waiting are dropped unrun (nobody is left
// to read their answer).
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t max_threads = 64, std::chrono::milliseconds idle_exit = std::chrono::seconds(10));
  ~WorkerPool();  // finishes waiting jobs, then waits for every thread to end

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> job, std::shared_ptr<const PageLife> page = nullptr);
  void submit_own(std::function<void()> job, std::shared_ptr<const PageLife> page = nullptr);

  // Blocks until every submitted job has finished or been dropped (tests and
  // the harness).
  void wait_idle();

  // Threads alive now, and a wait until no more than `n` are (tests).
  std::size_t threads();
  void wait_threads_at_most(std::size_t n);

 private:
  struct Job {
    std::function<void()> run;
    std::shared_ptr<const PageLife> page;
    bool own = false;
  };
  static bool gone(const Job& job) { return job.page && job.page->gone(); }

  void add(Job job);
  // Moves the waiting jobs of pages that have gone into `dropped`; under
  // the lock (destroy them without it).
  void drop_gone(std::vector<Job>& dropped);
  // Ordinary jobs of live pages that run now; under the lock.
  std::size_t live_running() const;
  // Waiting jobs that could start now; under the lock.
  std::size_t startable() const;
  // Takes the next job that may start, if any; under the lock.
  bool take(Job& job);
  void start_thread();
  void worker_loop();

  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::deque<Job> own_queue_;
  std::deque<Job> queue_;
  // The pages of the ordinary jobs running now, one entry per job.
  std::vector<std::shared_ptr<const PageLife>> running_ordinary_;
  std::size_t max_threads_;
  std::chrono::milliseconds idle_exit_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  std::size_t starting_ = 0;  // started, not yet looking for work
  std::size_t running_jobs_ = 0;
  bool stopping_ = false;
};

}  // namespace ulmora
