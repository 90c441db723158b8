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
  // Reads a call's arguments into it; a text refuses the call with it.
  using ArgsReader = std::function<std::optional<std::string>(Invocation&)>;
  // Consulted before the command table, on the command and the caller alone
  // (arguments may not be read yet); a text refuses the call with it.
  using Guard = std::function<std::optional<std::string>(const Invocation&)>;

  explicit Dispatcher(WorkerPool& pool) : pool_(pool) {}

  void add_sync(std::string name, Handler handler);
  void add_async(std::string name, Handler handler);
  // A task that never waits behind the pool's other work: every call starts
  // at once on a worker of its own (printer-state polls, which the page
  // repeats on a short period).
  void add_async_own(std::string name, Handler handler);
  void add_deferred(std::string name, DeferredHandler handler);
  void set_guard(Guard guard) { guard_ = std::move(guard); }

  bool has(const std::string& name) const { return commands_.count(name) != 0; }

  // Runs the command if its name is known and reports whether it was; an
  // unknown name leaves the responder untouched.
  bool invoke_handler(Invocation inv);

  // The whole path of one call: guard, command table, and the not-found text.
  void dispatch(Invocation inv);

  // Same, for a call whose arguments are still to be read (an empty `read`:
  // they are read already): the guard and the command table decide on the
  // name; a command that runs as a task reads its arguments in the task, so a
  // large argument (megabytes of a file) never holds up the calling thread;
  // any other reads them first.
  void dispatch_reading(Invocation inv, ArgsReader read);

  // Same, with the argument object still as JSON text.
  void dispatch_text(Invocation inv, std::string_view args_text);

  // How a call's argument object is read: bounded in depth, byte arrays kept
  // compactly. `at_depth` is the depth of the argument object in the text.
  static JsonReadOptions args_read_options(std::size_t at_depth = 1);

  // "invalid args for command `{command}`: {reason}", for arguments that are
  // not one readable JSON text.
  static std::string unreadable_args_text(const std::string& command, const std::string& reason) {
    return "invalid args for command `" + command + "`: " + reason;
  }

  static std::string not_found_text(const std::string& name) { return "Command " + name + " not found"; }
  static std::string arg_error_text(const std::string& command, const ArgError& e) {
    return "invalid args `" + e.key() + "` for command `" + command + "`: " + e.reason();
  }

 private:
  enum class Kind { sync, async, async_own, deferred };
  struct Entry {
    Kind kind;
    Handler handler;
    DeferredHandler deferred;
  };

  static void run(const Handler& handler, const Invocation& inv);
  // Runs a known command as its kind says, reading its arguments first when
  // `read` is given (in the task, for a command that runs as one).
  void start(const Entry& entry, Invocation inv, ArgsReader read);

  WorkerPool& pool_;
  Guard guard_;
  std::unordered_map<std::string, Entry> commands_;
};

}  // namespace ulmora
