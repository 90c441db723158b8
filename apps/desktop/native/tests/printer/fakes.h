/*
 * Test doubles for the clock, spooler and network seams. FakeClock moves only when sleep_for is
 * called, so waits cost no real time and elapsed() tells how long the code would have waited.
 * FakeSpooler opens Printer objects that each play a copy of a FakePrinterScript, and every call
 * on the spooler or its printers lands in one ordered log guarded by one mutex. FakeConnector
 * returns scripted results and records its calls in public vectors without a lock. Tests fill the
 * public fields first, run the code, then read the logs.
 */
#pragma once

// In-memory stand-ins for the printer seams. Each records what the code under
// test asked of it, so a test reads as the story of one call.

#include "printer/clock.h"
#include "printer/network.h"
#include "printer/spooler.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ulmora::printer::testing {

class FakeClock final : public Clock {
 public:
  // Starts at time_point{}, the clock's epoch.
  time_point now() override {
    std::lock_guard lock(m_);
    return now_;
  }
  // Advances the fake time by d instead of blocking, and counts the call.
  void sleep_for(duration d) override {
    std::lock_guard lock(m_);
    now_ += d;
    ++sleeps_;
  }
  // The total of all sleeps, since time starts at the epoch.
  duration elapsed() {
    std::lock_guard lock(m_);
    return now_ - time_point{};
  }
  int sleeps() {
    std::lock_guard lock(m_);
    return sleeps_;
  }

 private:
  std::mutex m_;
  time_point now_{};
  int sleeps_ = 0;
};

// A printer as the fake spooler plays it. Sequences give one answer per call;
// the last answer repeats.
struct FakePrinterScript {
  // The default is one ready state, repeated for every call. A nullopt entry means the printer's
  // state cannot be read.
  std::vector<std::optional<PrinterState>> states{PrinterState{}};
  // A job_id of 0 is how a failing start_doc is played.
  std::uint32_t job_id = 7;
  bool start_page_ok = true;
  std::optional<std::size_t> short_write;  // bytes reported written instead of all
  bool write_ok = true;
  // The default 0 repeats forever, a job that never finishes and never shows a problem. A nullopt
  // entry means the job has left the queue.
  std::vector<std::optional<std::uint32_t>> job_statuses{0u};
};

class FakeSpooler final : public Spooler {
 public:
  // Printers are keyed by exact name. open copies the script, so editing the map later does not
  // change a printer already opened.
  std::map<std::string, FakePrinterScript> printers;
  // names is only what list() returns and is independent of printers.
  std::vector<std::string> names;
  std::optional<std::string> list_error;

  // Everything asked of the spooler, in order: "open A", "state", "start_doc
  // Ulmora RAW", "write 5", "job 7", "delete 7", "close", …
  std::vector<std::string> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }
  std::string written() {
    std::lock_guard lock(m_);
    return written_;
  }
  int count(const std::string& call) {
    std::lock_guard lock(m_);
    int n = 0;
    for (const auto& c : calls_) n += c == call;
    return n;
  }

  // The open is logged before the lookup, so a failed open still appears in calls().
  Opened open(const std::string& name) override {
    log("open " + name);
    auto it = printers.find(name);
    if (it == printers.end()) return {nullptr, "The printer name is invalid. (0x80070709)"};
    // Each returned Printer logs "close" when destroyed, so every successful open ends with a
    // close once the handle is dropped.
    return {std::make_unique<Printer>(*this, it->second), {}};
  }

  Listed list() override {
    log("list");
    if (list_error) return {{}, list_error};
    return {names, std::nullopt};
  }

  void log(std::string call) {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
  }

 private:
  class Printer final : public SpoolerPrinter {
   public:
    Printer(FakeSpooler& spooler, FakePrinterScript script) : s_(spooler), script_(std::move(script)) {}
    ~Printer() override { s_.log("close"); }

    std::optional<PrinterState> state() override {
      s_.log("state");
      return next(script_.states, state_at_);
    }
    std::uint32_t start_doc(std::string_view doc, std::string_view type) override {
      s_.log("start_doc " + std::string(doc) + " " + std::string(type));
      return script_.job_id;
    }
    bool start_page() override {
      s_.log("start_page");
      return script_.start_page_ok;
    }
    // The size is logged even when the write fails. With short_write = 2, writing "abc" logs
    // "write 3", keeps "abc" in written() and returns 2.
    std::optional<std::size_t> write(std::string_view bytes) override {
      s_.log("write " + std::to_string(bytes.size()));
      if (!script_.write_ok) return std::nullopt;
      {
        // written_ belongs to the spooler, so it is appended under the spooler's mutex.
        std::lock_guard lock(s_.m_);
        s_.written_.append(bytes);
      }
      return script_.short_write.value_or(bytes.size());
    }
    void end_page() override { s_.log("end_page"); }
    void end_doc() override { s_.log("end_doc"); }
    std::optional<std::uint32_t> job_status(std::uint32_t id) override {
      s_.log("job " + std::to_string(id));
      return next(script_.job_statuses, job_at_);
    }
    void delete_job(std::uint32_t id) override { s_.log("delete " + std::to_string(id)); }

   private:
    // Returns seq[at] and steps on. Past the end it keeps returning the last entry, so {0u,
    // PRINTED} gives 0, PRINTED, PRINTED, and so on. An empty sequence makes seq.at throw
    // std::out_of_range.
    template <typename T>
    static T next(const std::vector<T>& seq, std::size_t& at) {
      T value = seq.at(std::min(at, seq.size() - 1));
      ++at;
      return value;
    }
    // The spooler must outlive every Printer it opened, since close is logged through this
    // reference.
    FakeSpooler& s_;
    FakePrinterScript script_;
    std::size_t state_at_ = 0;
    std::size_t job_at_ = 0;
  };

  std::mutex m_;
  std::vector<std::string> calls_;
  std::string written_;
};

// Sockets as a script: what the resolver answers, whether connecting works,
// what the connection's calls say.
class FakeConnector final : public NetworkConnector {
 public:
  // The default resolves to one endpoint named "first". nullopt plays a failed resolution.
  std::optional<std::vector<Endpoint>> addresses = std::vector<Endpoint>{{"first"}};
  std::string connect_error;  // non-empty: connect fails with it
  // This value is returned by set_send_timeout: nullopt succeeds and a string is its error.
  std::optional<std::string> timeout_error;
  std::optional<std::string> write_error;

  std::vector<std::string> calls;
  std::string written;

  std::optional<std::vector<Endpoint>> resolve(const std::string& host, std::uint16_t port) override {
    calls.push_back("resolve " + host + " " + std::to_string(port));
    return addresses;
  }
  Connected connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) override {
    // Logs the endpoint and timeout, for example "connect first 3000ms". A failed connect still
    // appears in calls.
    calls.push_back("connect " + endpoint.raw + " " + std::to_string(timeout.count()) + "ms");
    if (!connect_error.empty()) return {nullptr, connect_error};
    return {std::make_unique<Conn>(*this), {}};
  }

 private:
  struct Conn final : Connection {
    explicit Conn(FakeConnector& c) : c_(c) {}
    ~Conn() override { c_.calls.push_back("close"); }
    std::optional<std::string> set_send_timeout(std::chrono::milliseconds t) override {
      c_.calls.push_back("send_timeout " + std::to_string(t.count()) + "ms");
      return c_.timeout_error;
    }
    std::optional<std::string> write_all(std::string_view bytes) override {
      c_.calls.push_back("write " + std::to_string(bytes.size()));
      // The write is logged before the scripted error, and bytes are kept only on success.
      if (c_.write_error) return c_.write_error;
      c_.written.append(bytes);
      return std::nullopt;
    }
    FakeConnector& c_;
  };
};

}  // namespace ulmora::printer::testing
