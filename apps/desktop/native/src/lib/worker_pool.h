#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ulmora {

// Pool for blocking work (spooler calls, sockets, HTTP). A thread is started
// whenever a job arrives and none is idle, up to `max_threads`, so one job
// stuck on a dead printer never holds up the next printer-state poll. Threads
// stay until the pool is destroyed, so their number never exceeds the peak of
// concurrent jobs.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t max_threads = 64);
  ~WorkerPool();  // finishes queued jobs, then joins

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> job);

  // Blocks until every submitted job has finished (tests and the harness).
  void wait_idle();

 private:
  void worker_loop();

  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t max_threads_;
  std::size_t idle_ = 0;
  std::size_t running_jobs_ = 0;
  bool stopping_ = false;
};

}  // namespace ulmora
