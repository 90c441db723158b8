#include "dispatcher.h"

#include <memory>

namespace ulmora {

void Dispatcher::add_sync(std::string name, Handler handler) {
  commands_[std::move(name)] = Entry{Kind::sync, std::move(handler), {}};
}

void Dispatcher::add_async(std::string name, Handler handler) {
  commands_[std::move(name)] = Entry{Kind::async, std::move(handler), {}};
}

void Dispatcher::add_deferred(std::string name, DeferredHandler handler) {
  commands_[std::move(name)] = Entry{Kind::deferred, {}, std::move(handler)};
}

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

bool Dispatcher::invoke_handler(Invocation inv) {
  auto it = commands_.find(inv.command);
  if (it == commands_.end()) return false;
  const Entry& entry = it->second;
  switch (entry.kind) {
    case Kind::sync:
      run(entry.handler, inv);
      break;
    case Kind::async: {
      // The task owns the whole call, responder included, and answers by
      // itself; nobody waits for it.
      auto owned = std::make_shared<Invocation>(std::move(inv));
      Handler handler = entry.handler;
      pool_.submit([owned, handler] { run(handler, *owned); });
      break;
    }
    case Kind::deferred:
      try {
        Args args(inv);
        entry.deferred(args, inv.responder);
      } catch (const ArgError& e) {
        inv.responder.reject(arg_error_text(inv.command, e));
      } catch (const std::exception& e) {
        inv.responder.reject(e.what());
      }
      break;
  }
  return true;
}

void Dispatcher::dispatch(Invocation inv) {
  if (guard_) {
    if (auto refusal = guard_(inv)) {
      inv.responder.reject(*refusal);
      return;
    }
  }
  Responder responder = inv.responder;
  std::string name = inv.command;
  if (!invoke_handler(std::move(inv))) responder.reject(not_found_text(name));
}

void Dispatcher::dispatch_text(Invocation inv, std::string_view args_text) {
  auto parsed = parse_json(args_text);
  if (!parsed.value) {
    inv.responder.reject("invalid args for command `" + inv.command + "`: " + parsed.error);
    return;
  }
  inv.args = std::move(*parsed.value);
  dispatch(std::move(inv));
}

}  // namespace ulmora
