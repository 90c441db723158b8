/*
 * Turns text posted by the web page into dispatcher calls, turns answers into reply text and page
 * scripts, and decides where the page may navigate. route_page_message first reads only the key
 * and command, so a message from another source is dropped and a broken call is rejected before
 * its arguments are read. Only once the call is dispatched does the reader parse the whole message
 * and fill its arguments. Navigation decisions compare origin_of against kAppOrigin, and
 * home_address rewrites an address onto that origin.
 */
#include "shell/bridge.h"

#include "config/app_config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace ulmora::shell {

std::string_view bridge_source();  // generated from bridge.js

namespace {
// with_invoke_key puts the invoke key in place of every occurrence of this text.
constexpr std::string_view kKeyPlaceholder = "__ULMORA_INVOKE_KEY__";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view scheme_of(std::string_view uri) {
  auto colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  auto scheme = uri.substr(0, colon);
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  return scheme;
}

// What follows "scheme://" up to the path, query or fragment, and what
// follows it; nothing when the address has no authority.
struct Authority {
  std::string_view scheme;
  std::string_view authority;
  std::string_view rest;
};
std::optional<Authority> split_authority(std::string_view uri) {
  std::string_view scheme = scheme_of(uri);
  if (scheme.empty() || uri.substr(scheme.size(), 3) != "://") return std::nullopt;
  std::string_view after = uri.substr(scheme.size() + 3);
  std::size_t end = std::min(after.find_first_of("/?#"), after.size());
  return Authority{scheme, after.substr(0, end), after.substr(end)};
}
}  // namespace

std::string bridge_script(std::string_view invoke_key) { return with_invoke_key(bridge_source(), invoke_key); }

std::string with_invoke_key(std::string_view script, std::string_view invoke_key) {
  std::string text(script);
  // The search resumes after the inserted key, so a key that itself holds the placeholder is not
  // replaced again.
  for (auto at = text.find(kKeyPlaceholder); at != std::string::npos;
       at = text.find(kKeyPlaceholder, at + invoke_key.size())) {
    text.replace(at, kKeyPlaceholder.size(), invoke_key);
  }
  return text;
}

std::string own_origin_pattern() { return std::string(kAppOrigin) + "/*"; }

// Four 32-bit words, each written as eight hex digits, lowest nibble first, give a 32-character
// key.
std::string new_invoke_key() {
  std::random_device device;
  static constexpr char digits[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t word = device();
    for (int j = 0; j < 8; ++j, word >>= 4) key.push_back(digits[word & 15]);
  }
  return key;
}

namespace {

constexpr std::string_view kNotACall = "invalid message: expected [key, command, arguments]";
constexpr std::string_view kUnreadable = "that is not readable JSON text";
constexpr std::string_view kNotACallShape = "that is not of the form [key, command, arguments]";
constexpr std::string_view kOtherKey = "without this start's invoke key";

// The message read as far as `options` say: a call, or why it is none.
PageMessage classify(std::string_view text, std::string_view invoke_key, const JsonReadOptions& options,
                     bool head_only) {
  // parse_json may fail part-way; `partial` then holds what was read, so the key and command can
  // still be judged.
  PageMessage message;
  auto parsed = parse_json(text, options);
  Json& parts = parsed.value ? *parsed.value : parsed.partial;
  // On these two early returns the kind stays as constructed; only a matching key leads to
  // malformed or call.
  if (!parts.is_array() || parts.empty()) {
    message.error = parsed.value ? kNotACallShape : kUnreadable;
    return message;
  }
  if (!parts[0].is_string() || parts[0].get_ref<const std::string&>() != invoke_key) {
    // A first element that the text broke inside of is no other key.
    const bool cut = !parsed.value && parts.size() == 1 && parts[0].is_structured();
    message.error = cut ? kUnreadable : kOtherKey;
    return message;
  }
  // From here the key matched, so every failure goes back to the page as malformed rather than
  // being dropped.
  message.kind = PageMessage::Kind::malformed;
  message.error = kNotACall;
  if (parts.size() < 2 || !parts[1].is_string()) return message;
  message.command = parts[1].get<std::string>();
  if (!parsed.value) {
    // The key and the command were read, so the page waits for an answer:
    // whatever broke is in the arguments (or after them).
    message.error = Dispatcher::unreadable_args_text(message.command, parsed.error);
    return message;
  }
  // A head-only read stops here with the key and command. The arity and the arguments are checked
  // later, in the full parse.
  if (head_only) {
    message.kind = PageMessage::Kind::call;
    return message;
  }
  // Only [key, command, arguments] is a call: [key, "cmd"] or a fourth element leaves it malformed
  // with kNotACall.
  if (parts.size() != 3) return message;
  message.kind = PageMessage::Kind::call;
  message.error.clear();
  message.args = std::move(parts[2]);
  return message;
}

}  // namespace

PageMessage parse_page_message(std::string_view text, std::string_view invoke_key) {
  // The arguments are the third element, one level below the message.
  return classify(text, invoke_key, Dispatcher::args_read_options(2), false);
}

PageMessage peek_page_message(std::string_view text, std::string_view invoke_key) {
  JsonReadOptions options = Dispatcher::args_read_options(2);
  // Same depth limits as the full parse, but with head set to 2, so classify can settle the key
  // and command alone.
  options.head = 2;
  return classify(text, invoke_key, options, true);
}

// There are three outcomes: a foreign message is logged and dropped (routed's first field true), a
// malformed one is rejected through the responder, and a call is dispatched. Its arguments are
// parsed by the reader only when the dispatcher runs it.
Routed route_page_message(std::string text, std::string_view invoke_key, Dispatcher& dispatcher, Invocation call) {
  PageMessage head = peek_page_message(text, invoke_key);
  Routed routed{head.kind == PageMessage::Kind::foreign, head.command, {}};
  if (head.kind == PageMessage::Kind::foreign) {
    routed.why = head.error;
    std::fprintf(stderr, "ulmora: dropped a bridge message %s\n", routed.why.c_str());
    return routed;
  }
  if (head.kind == PageMessage::Kind::malformed) {
    call.responder.reject(head.error);
    return routed;
  }
  call.command = head.command;
  // The text moves into a shared pointer, so the reader lambda can parse it later without another
  // copy.
  auto whole = std::make_shared<const std::string>(std::move(text));
  dispatcher.dispatch_reading(std::move(call), [whole, key = std::string(invoke_key)](Invocation& inv) mutable {
    PageMessage message = parse_page_message(*whole, key);
    // Releasing the pointer here means the lambda no longer holds the message text after it has
    // been read once.
    whole.reset();
    if (message.kind != PageMessage::Kind::call) {
      // A non-call that carries no reason still gets kNotACall, so the page is never rejected with
      // empty text.
      return std::optional<std::string>(message.error.empty() ? std::string(kNotACall) : message.error);
    }
    inv.args = std::move(message.args);
    return std::optional<std::string>();
  });
  return routed;
}

Invocation page_call(std::string_view window, std::string origin, Responder::Sink reply, Channel::Sink channels,
                     ShellControl* shell, std::shared_ptr<const PageLife> page) {
  Invocation call;
  call.window = std::string(window);
  call.origin = std::move(origin);
  call.responder = Responder(std::move(reply));
  call.channel_sink = std::move(channels);
  call.shell = shell;
  call.page = std::move(page);
  return call;
}

// The reply is a one-key object, {"ok": value} or {"err": value}, dumped without indentation.
std::string reply_text(bool ok, const Json& value) {
  Json reply = Json::object();
  reply[ok ? "ok" : "err"] = value;
  // A command may answer bytes that are not UTF-8 (a file name, a printer's
  // text); they reach the page as replacement characters, never as a failure.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Example: "7 [..]" gives number "7" and rest "[..]". Text that starts with a space, has no space,
// has more than 16 digits before it, or has a non-digit there gives nothing.
std::optional<NumberedMessage> split_numbered(std::string_view text) {
  auto space = text.find(' ');
  if (space == 0 || space == std::string_view::npos || space > 16) return std::nullopt;
  for (char c : text.substr(0, space)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return NumberedMessage{std::string(text.substr(0, space)), text.substr(space + 1)};
}

std::string numbered_reply(std::string_view number, bool ok, const Json& value) {
  return std::string(number) + " " + reply_text(ok, value);
}

// The id goes through JSON, so quotes in it stay inside a string literal. The guard makes the
// script do nothing when the bridge object is absent.
std::string channel_script(const std::string& id, std::uint64_t index, const Json& message) {
  return "window.__ULMORA__&&window.__ULMORA__.__deliver(" +
         Json(id).dump(-1, ' ', false, Json::error_handler_t::replace) + "," + std::to_string(index) + "," +
         message.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
}

std::string history_step_script(bool back) {
  // In DOM MouseEvent, button 3 is the back button and button 4 the forward button; the page's own
  // handler takes the history step.
  return std::string("window.dispatchEvent(new MouseEvent('mouseup',{button:") + (back ? "3" : "4") +
         ",cancelable:true}))";
}

std::string origin_of(std::string_view uri) {
  std::optional<Authority> parts = split_authority(uri);
  if (!parts) return "null";
  std::string_view scheme = parts->scheme;
  std::string_view authority = parts->authority;
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return "null";
  return lower(scheme) + "://" + lower(authority);
}

namespace {

// The program's own origin as the program writes it stays; written otherwise,
// the view's own document goes home and a frame's stays where it is.
Navigation own_origin(std::string_view uri, Frame frame) {
  // home_address rebuilds the address on kAppOrigin, so it matches only when the address already
  // spells the origin exactly as kAppOrigin does, case included.
  if (home_address(uri) == uri) return Navigation::allow;
  switch (frame) {
    case Frame::view:
      return Navigation::go_home;
    case Frame::inner:
      return Navigation::refuse;
    case Frame::unknown:
      return Navigation::allow;
  }
  return Navigation::refuse;
}

}  // namespace

Navigation decide_navigation(std::string_view uri, bool new_window, bool link_clicked, Frame frame) {
  // Checks run in order: about, then blob, then the program's own origin, then the external
  // schemes. Anything else is refused.
  const std::string scheme = lower(scheme_of(uri));
  if (scheme == "about") {
    // Blank and srcdoc frames (a receipt printed from a frame); never the
    // view's own document, which would leave the program for an empty one.
    std::string rest = lower(uri.substr(6));
    if (rest == "blank" || rest == "srcdoc") {
      return new_window || frame == Frame::view ? Navigation::refuse : Navigation::allow;
    }
    return Navigation::refuse;
  }
  if (scheme == "blob") {
    // The origin of a blob address is that of the address after "blob:", as in "blob:" +
    // kAppOrigin + "/id".
    return !new_window && origin_of(uri.substr(5)) == kAppOrigin ? Navigation::allow : Navigation::refuse;
  }
  if (origin_of(uri) == kAppOrigin) {
    if (new_window) return Navigation::refuse;
    return own_origin(uri, frame);
  }
  const bool external = scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
  // An external address opens in the system's handler only from a link click or a new window; a
  // script changing location to one is refused.
  if (external && (new_window || link_clicked)) return Navigation::open_externally;
  return Navigation::refuse;
}

Navigation decide_answer(std::string_view uri, bool view_frame) {
  // Used for answers rather than requests: any other origin is allowed, and the program's own
  // follows the same rules as a navigation.
  if (origin_of(uri) != kAppOrigin) return Navigation::allow;
  return own_origin(uri, view_frame ? Frame::view : Frame::inner);
}

std::string home_address(std::string_view uri) {
  std::optional<Authority> parts = split_authority(uri);
  return std::string(kAppOrigin) + std::string(parts ? parts->rest : std::string_view());
}

void open_externally(Dispatcher& dispatcher, const std::string& url, std::string_view window, ShellControl* shell) {
  Invocation inv;
  inv.command = "plugin:opener|open_url";
  inv.args = Json::object();
  inv.args["url"] = url;
  inv.window = std::string(window);
  inv.origin = std::string(kAppOrigin);
  inv.shell = shell;
  // The call comes from the program itself with no page waiting, so a failure is only logged to
  // stderr.
  inv.responder = Responder([](bool ok, Json answer) {
    if (!ok) {
      std::fprintf(stderr, "ulmora: link not opened: %s\n",
                   answer.is_string() ? answer.get<std::string>().c_str() : answer.dump().c_str());
    }
  });
  dispatcher.dispatch(std::move(inv));
}

}  // namespace ulmora::shell
