#pragma once

#include "invocation.h"
#include "worker_pool.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace ulmora {

// Routes each call from the page to its command. Commands run either at once
// on the calling (main) thread, or on the blocking worker pool and answer from
// there; every call gets exactly one answer.
class Dispatcher {
 public:
  // Returns the answer, or throws CommandError (rejection text), ArgError
  // (argument decoding) or any std::exception (its what() is the text).
  using Handler = std::function<Json(const Args&)>;
  // Answers through the responder itself, now or later, from any thread.
  using DeferredHandler = std::function<void(const Args&, Responder)>;
  // Consulted before the command table; a text refuses the call with it.
  using Guard = std::function<std::optional<std::string>(const Invocation&)>;

  explicit Dispatcher(WorkerPool& pool) : pool_(pool) {}

  void add_sync(std::string name, Handler handler);
  void add_async(std::string name, Handler handler);
  void add_deferred(std::string name, DeferredHandler handler);
  void set_guard(Guard guard) { guard_ = std::move(guard); }

  bool has(const std::string& name) const { return commands_.count(name) != 0; }

  // Runs the command if its name is known and reports whether it was; an
  // unknown name leaves the responder untouched.
  bool invoke_handler(Invocation inv);

  // The whole path of one call: guard, command table, and the not-found text.
  void dispatch(Invocation inv);

  // Same, with the argument object still as JSON text from the page.
  void dispatch_text(Invocation inv, std::string_view args_text);

  static std::string not_found_text(const std::string& name) { return "Command " + name + " not found"; }
  static std::string arg_error_text(const std::string& command, const ArgError& e) {
    return "invalid args `" + e.key() + "` for command `" + command + "`: " + e.reason();
  }

 private:
  enum class Kind { sync, async, deferred };
  struct Entry {
    Kind kind;
    Handler handler;
    DeferredHandler deferred;
  };

  static void run(const Handler& handler, const Invocation& inv);

  WorkerPool& pool_;
  Guard guard_;
  std::unordered_map<std::string, Entry> commands_;
};

}  // namespace ulmora
