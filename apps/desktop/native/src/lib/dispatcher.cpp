/*
 * Keeps commands by name and runs each call the way its entry was added: sync and deferred on the
 * calling thread, async and async_own as a task on pool_. dispatch_reading first asks guard_, then
 * looks the command up. An optional ArgsReader fills the arguments inside start, on the thread
 * that runs the handler, and failures become rejections on the call's responder. dispatch_text
 * builds a reader that parses JSON text, and invoke_handler skips both the guard and the
 * unknown-command rejection.
 */
#include "dispatcher.h"

#include <memory>

namespace ulmora {

// Adding a name that is already there replaces its entry, whatever kind the old one was.
void Dispatcher::add_sync(std::string name, Handler handler) {
  commands_[std::move(name)] = Entry{Kind::sync, std::move(handler), {}};
}

void Dispatcher::add_async(std::string name, Handler handler) {
  commands_[std::move(name)] = Entry{Kind::async, std::move(handler), {}};
}

void Dispatcher::add_async_own(std::string name, Handler handler) {
  commands_[std::move(name)] = Entry{Kind::async_own, std::move(handler), {}};
}

void Dispatcher::add_deferred(std::string name, DeferredHandler handler) {
  commands_[std::move(name)] = Entry{Kind::deferred, {}, std::move(handler)};
}

// Args is built inside the try, so an ArgError from reading arguments also answers through
// arg_error_text. A throw that is not a std::exception still gets an answer naming the command.
void Dispatcher::run(const Handler& handler, const Invocation& inv) {
  try {
    Args args(inv);
    inv.responder.resolve(handler(args));
  } catch (const ArgError& e) {
    inv.responder.reject(arg_error_text(inv.command, e));
  } catch (const CommandError& e) {
    inv.responder.reject(e.what());
  } catch (const std::exception& e) {
    inv.responder.reject(e.what());
  } catch (...) {
    inv.responder.reject("command `" + inv.command + "` failed");
  }
}

namespace {

// Reads a call's arguments with `reader`, if there is one; a reader that
// fails answers the call with its reason, never leaves it waiting.
bool read_args(const Dispatcher::ArgsReader& reader, Invocation& call) {
  if (!reader) return true;
  std::optional<std::string> refusal;
  try {
    refusal = reader(call);
  } catch (const std::exception& e) {
    // A reader that throws answers with the same unreadable-args text that a parse failure gives.
    refusal = Dispatcher::unreadable_args_text(call.command, e.what());
  }
  if (refusal) call.responder.reject(*refusal);
  return !refusal;
}

}  // namespace

void Dispatcher::start(const Entry& entry, Invocation inv, ArgsReader read) {
  switch (entry.kind) {
    case Kind::sync:
      // A sync call reads its arguments and runs on the dispatching thread, before dispatch
      // returns.
      if (read_args(read, inv)) run(entry.handler, inv);
      break;
    case Kind::async:
    case Kind::async_own: {
      // The task owns the whole call, responder included, reads its
      // arguments and answers by itself; nobody waits for it.
      std::shared_ptr<const PageLife> page = inv.page;
      auto owned = std::make_shared<Invocation>(std::move(inv));
      Handler handler = entry.handler;
      // The handler is copied into the task, so a later add under the same name that replaces the
      // entry cannot pull it away from a queued call.
      auto task = [owned, handler, read = std::move(read)]() mutable {
        bool ok = read_args(read, *owned);
        read = nullptr;  // the text it held is no longer needed
        if (ok) run(handler, *owned);
      };
      if (entry.kind == Kind::async_own) {
        pool_.submit_own(std::move(task), std::move(page));
      } else {
        pool_.submit(std::move(task), std::move(page));
      }
      break;
    }
    case Kind::deferred:
      if (!read_args(read, inv)) break;
      try {
        Args args(inv);
        // A deferred handler gets the responder itself and answers when it chooses; only
        // exceptions thrown during this call become rejections here.
        entry.deferred(args, inv.responder);
      } catch (const ArgError& e) {
        inv.responder.reject(arg_error_text(inv.command, e));
      } catch (const std::exception& e) {
        inv.responder.reject(e.what());
      }
      break;
  }
}

bool Dispatcher::invoke_handler(Invocation inv) {
  auto it = commands_.find(inv.command);
  if (it == commands_.end()) return false;
  // No reader is passed, so inv.args are used as given; an unknown command answers false instead
  // of rejecting the call.
  start(it->second, std::move(inv), nullptr);
  return true;
}

void Dispatcher::dispatch(Invocation inv) { dispatch_reading(std::move(inv), nullptr); }

void Dispatcher::dispatch_reading(Invocation inv, ArgsReader read) {
  if (guard_) {
    // The guard runs before the lookup, so a refused call gets the guard's text even when the
    // command does not exist.
    if (auto refusal = guard_(inv)) {
      inv.responder.reject(*refusal);
      return;
    }
  }
  auto it = commands_.find(inv.command);
  if (it == commands_.end()) {
    inv.responder.reject(not_found_text(inv.command));
    return;
  }
  start(it->second, std::move(inv), std::move(read));
}

void Dispatcher::dispatch_text(Invocation inv, std::string_view args_text) {
  // The text is copied into a shared string because the caller's string_view need not outlive an
  // async task that parses it later.
  auto text = std::make_shared<const std::string>(args_text);
  dispatch_reading(std::move(inv), [text](Invocation& call) -> std::optional<std::string> {
    auto parsed = parse_json(*text, args_read_options());
    if (!parsed.value) return unreadable_args_text(call.command, parsed.error);
    call.args = std::move(*parsed.value);
    return std::nullopt;
  });
}

// For at_depth 1, max_depth is kMaxJsonDepth and byte_arrays_at_depth is 2; each further level of
// at_depth raises both by one.
JsonReadOptions Dispatcher::args_read_options(std::size_t at_depth) {
  JsonReadOptions options;
  options.max_depth = kMaxJsonDepth + at_depth - 1;
  options.byte_arrays_at_depth = at_depth + 1;
  return options;
}

}  // namespace ulmora
