#pragma once

#include "decode.h"
#include "errors.h"
#include "json.h"
#include "page_life.h"
#include "shell_control.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace ulmora {

// Where one answer goes back to the page. Exactly one of resolve/reject takes
// effect; later calls are ignored. Safe to call from any thread: the sink
// (provided by the window shell or a test) moves the answer to where it must be
// delivered.
class Responder {
 public:
  using Sink = std::function<void(bool ok, Json value)>;

  Responder() = default;
  explicit Responder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(Json value) const { deliver(true, std::move(value)); }
  void reject(std::string text) const { deliver(false, Json(std::move(text))); }
  bool answered() const { return state_ && state_->done.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> done{false};
  };
  void deliver(bool ok, Json value) const {
    if (!state_ || state_->done.exchange(true)) return;
    if (state_->sink) state_->sink(ok, std::move(value));
  }
  std::shared_ptr<State> state_;
};

// Delivers numbered messages to a page callback given as "__CHANNEL__:<id>".
// The id is the page's own text (letters, digits, ".", "-", "_"); the page's
// bridge makes it unique to its load, so a stream that outlives the page it
// was opened for can never feed the next one. The shell's sink takes
// (callback id, message index, message).
class Channel {
 public:
  using Sink = std::function<void(const std::string& id, std::uint64_t index, Json message)>;
  Channel(Sink sink, std::string id) : sink_(std::move(sink)), id_(std::move(id)) {}
  void send(Json message) {
    if (sink_) sink_(id_, next_index_++, std::move(message));
  }
  const std::string& id() const { return id_; }

 private:
  Sink sink_;
  std::string id_;
  std::uint64_t next_index_ = 0;
};

// One call from the page: command name, argument object and the responder.
struct Invocation {
  std::string command;
  Json args = Json::object();
  std::string window = "main";  // label of the calling window
  std::string origin;           // origin of the calling page, e.g. "ulmora://localhost"
  Responder responder;
  Channel::Sink channel_sink;     // how channel messages reach the page
  ShellControl* shell = nullptr;  // the calling window; null without one (tests, the command-line harness)
  // The load of the page that called; null: one that never goes (tests, the
  // harness). Work of a page that has gone may be dropped before it starts.
  std::shared_ptr<const PageLife> page;
};

// Typed access to an invocation's arguments. Every failure throws ArgError
// with the key and the reader's reason.
class Args {
 public:
  explicit Args(const Invocation& inv) : inv_(inv) {}

  const std::string& command() const { return inv_.command; }
  const Invocation& invocation() const { return inv_; }

  // The value under `key`; a missing key is "command {command} missing
  // required key {key}".
  const Json& required(const std::string& key) const;
  // The value under `key`, or nullptr when absent.
  const Json* optional(const std::string& key) const;

  // Runs `decoder(value)`, turning a DecodeError into an ArgError for `key`.
  template <typename Decoder>
  auto get(const std::string& key, Decoder&& decoder) const -> decltype(decoder(std::declval<const Json&>())) {
    const Json& value = required(key);
    try {
      return decoder(value);
    } catch (const DecodeError& e) {
      throw ArgError(key, e.what());
    }
  }

  std::string text(const std::string& key) const { return get(key, decode::text); }
  std::optional<std::string> optional_text(const std::string& key) const;
  // A byte argument; one the reader kept compactly is taken as it is.
  std::vector<std::uint8_t> bytes(const std::string& key) const;
  // The same without a copy where the reader kept it compactly (a workbook
  // of megabytes): the bytes stay in the arguments, else they are decoded
  // into `decoded`. Valid while both live.
  std::span<const std::uint8_t> bytes_view(const std::string& key, std::vector<std::uint8_t>& decoded) const;
  // A channel argument: the text "__CHANNEL__:" followed by the callback id.
  Channel channel(const std::string& key) const;

 private:
  // The member as it was read, a compact byte array included.
  const Json* stored(const std::string& key) const;

  const Invocation& inv_;
  // Byte arrays read compactly, spread out for the callers that look at
  // their elements one by one; a deque keeps handed-out references valid.
  mutable std::deque<Json> spread_;
};

}  // namespace ulmora
