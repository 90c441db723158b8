#pragma once

// What the native tests and the Windows check programs share: collectors for
// the answers of commands. A command answers through its responder, on the
// calling thread before dispatch returns or later from a worker of the pool;
// these take the answer either way. Free of GoogleTest, so that the check
// programs that wine runs can use them too.

#include "lib/dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace ulmora::testing {

// What one call answered: its value, or the text it was refused with.
struct Outcome {
  bool ok = false;
  Json value;
  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  // A value may hold text that is not UTF-8; it is shown all the same.
  return out << (o.ok ? "ok " : "err ") << o.value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Collects the one answer of a call. Read the fields after wait() or a
// wait_for() that saw the answer, or at once for a command that answers
// before dispatch returns. The responder writes into the collector, so the
// collector must outlive the call, or be held by keeping_responder().
struct Answer {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  bool ok = false;
  Json value;
  std::thread::id thread;  // the thread that answered

  Responder responder() {
    return Responder([this](bool good, Json v) { take(good, std::move(v)); });
  }

  // What the responder does with the answer.
  void take(bool good, Json v) {
    std::lock_guard lock(m);
    ok = good;
    value = std::move(v);
    thread = std::this_thread::get_id();
    done = true;
    cv.notify_all();
  }

  // However long a busy machine takes.
  void wait() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return done; });
  }

  // False when no answer came within the limit.
  bool wait_for(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, limit, [this] { return done; });
  }

  bool finished() {
    std::lock_guard lock(m);
    return done;
  }

  Outcome outcome() {
    std::lock_guard lock(m);
    return {ok, value};
  }
};

// A responder that keeps its collector alive, for a call that may still
// answer after the test stopped waiting for it.
template <class Collector>
Responder keeping_responder(std::shared_ptr<Collector> answer) {
  return Responder([answer](bool good, Json v) { answer->take(good, std::move(v)); });
}

// The answers of several calls, in the order they came.
struct Answers {
  std::mutex m;
  std::condition_variable cv;
  std::vector<Outcome> got;

  Responder responder() {
    return Responder([this](bool ok, Json v) {
      std::lock_guard lock(m);
      got.push_back({ok, std::move(v)});
      cv.notify_all();
    });
  }

  // Until at least n answers are in, however long that takes.
  void wait_for_count(std::size_t n) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return got.size() >= n; });
  }
};

}  // namespace ulmora::testing
