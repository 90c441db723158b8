#pragma once

// The host's side of the page bridge, free of any toolkit: what the page
// sends, what goes back, and where the view may go.

#include "lib/dispatcher.h"
#include "lib/json.h"
#include "lib/page_life.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ulmora::shell {

// The bridge script (bridge.js, embedded at build time) with this start's
// invoke key in place.
std::string bridge_script(std::string_view invoke_key);

// A script with this start's invoke key in place of each
// `__ULMORA_INVOKE_KEY__` in it, as the bridge script has it (a test build's
// page script that plays a document that learnt the key).
std::string with_invoke_key(std::string_view script, std::string_view invoke_key);

// Every address of the program's own origin, as the views' URL patterns
// write it ("<origin>/*"): the only documents that get the bridge script, and
// the only requests the program answers.
std::string own_origin_pattern();

// 32 hexadecimal digits from the system's random source.
std::string new_invoke_key();

// One message of the page: the JSON text [key, command, args].
struct PageMessage {
  enum class Kind {
    call,       // command and args are set
    foreign,    // not from the bridge of this start (wrong or no key): dropped unanswered
    malformed,  // from the bridge, but not a call: answered with `error` (command set when it was read)
  };
  Kind kind = Kind::foreign;
  std::string command;
  Json args;
  std::string error;  // malformed: the answer; foreign: why it was dropped, as the log says it
};

// Every message that carries this start's key is a call or malformed, never
// foreign: arguments that cannot be read (nested past the reader's limit,
// broken text) make it malformed with "invalid args for command
// `{command}`: {reason}". Byte arrays among the arguments are read compactly.
PageMessage parse_page_message(std::string_view text, std::string_view invoke_key);

// The same, reading no further than the key and the command: cheap whatever
// the size of the arguments. A call's `args` are left unread.
PageMessage peek_page_message(std::string_view text, std::string_view invoke_key);

// What became of one message of the page.
struct Routed {
  bool dropped = false;  // foreign: left unanswered
  std::string command;   // as far as it was read
  // A dropped message's log line after "dropped a bridge message ": "without
  // this start's invoke key" only when the message was read and carries
  // another key or none.
  std::string why;
};

// Takes one message of the page to the dispatcher: a foreign one is dropped,
// a malformed one answered with its error, and a call dispatched with
// `call`'s responder, caller and sinks. The arguments of a command that runs
// as a task are read in the task, so a message of megabytes (a file to save)
// holds up the calling thread no longer than reading its head.
Routed route_page_message(std::string text, std::string_view invoke_key, Dispatcher& dispatcher, Invocation call);

// The call of one page message, before it is routed: the window it came
// from, the page's origin and load, and where its answer and its channels'
// messages go.
Invocation page_call(std::string_view window, std::string origin, Responder::Sink reply, Channel::Sink channels,
                     ShellControl* shell, std::shared_ptr<const PageLife> page);

// What the bridge script reads back: {"ok":value} or {"err":text}.
std::string reply_text(bool ok, const Json& value);

// WebView2's messages carry no reply of their own: the bridge puts a call
// number before each message ("<number> <message>") and the host the same
// number before its answer. The number, or nullopt when the text does not
// start with one and a space.
struct NumberedMessage {
  std::string number;
  std::string_view message;
};
std::optional<NumberedMessage> split_numbered(std::string_view text);

// The answer to the call numbered `number`, as the bridge reads it back.
std::string numbered_reply(std::string_view number, bool ok, const Json& value);

// Script that hands one channel message to the page's bridge; the id goes in
// as a JSON string, whatever it holds.
std::string channel_script(const std::string& id, std::uint64_t index, const Json& message);

// Script that hands a press of the mouse's back (or forward) button to the
// page as the release of that button, which the page's own history handling
// takes: the toolkit's own handling of the button is stopped, and the page
// moves one step as its arrows do.
std::string history_step_script(bool back);

// The origin ("scheme://host[:port]") of an address, or "null" when it has
// none (about:blank, data:).
std::string origin_of(std::string_view uri);

enum class Navigation {
  allow,            // the program's own origin, or a blank frame inside the page
  go_home,          // the view's own document to the program's origin written otherwise (in capitals)
  open_externally,  // a link that leaves: handed to the opener, the view stays
  refuse,           // anything else (a dropped file, a script's redirect)
};

// Whose document a navigation would replace, as far as the toolkit says when
// it asks. WebView2 asks for the view and for its frames in two events;
// WebKit asks for both alike and says which one only once the answer has
// come (`decide_answer`).
enum class Frame {
  view,     // the view's own document
  inner,    // a frame's inside the page
  unknown,  // not said yet
};

// Where the view may go. It never leaves the program's own origin, not even
// for an empty document (about:blank, about:srcdoc), which only a frame
// inside the page may load (a receipt is printed from one). A link to
// the outside (http, https, mailto, tel) that the user followed or that asks
// for a new window is handed to the system through the opener; everything
// else that leaves, a dropped file included, is refused.
//
// Scheme and host are told without regard to case, as URLs define them; but
// WebKit keeps the case of a host under a scheme of its own, so an address
// of the program's origin written otherwise would leave the program's
// document for another: the view goes to `home_address` of it instead. Only
// the view's own navigation goes there: a frame's is refused in place, since
// going home reloads the page and loses what the clerk has not saved; one
// whose frame is not said yet goes on to `decide_answer`.
Navigation decide_navigation(std::string_view uri, bool new_window, bool link_clicked, Frame frame);

// The answer to a navigation that went on while its frame was not said,
// once the toolkit says whether it is the view's own (WebKit asks for no
// answer of about:blank, whose commit document_committed sees instead): `decide_navigation`
// for that frame, of which only the program's origin written otherwise can
// still be refused or sent home.
Navigation decide_answer(std::string_view uri, bool view_frame);

// Whether a move through the history that loads a document may happen: the
// page keeps its history in one document, so a step to another would load
// the page again; only a frame inside the page may.
constexpr bool allow_traversal(Frame frame) { return frame == Frame::inner; }

// An address of the program's own origin as the program writes it: its
// scheme and host as `kAppOrigin`, the rest (path, query, fragment) as given.
std::string home_address(std::string_view uri);

// A link that leaves the program goes to the system through the opener's own
// command, so its URL scope and permission check apply; without an opener the
// link simply stays closed, and why is written to the error output.
void open_externally(Dispatcher& dispatcher, const std::string& url, std::string_view window, ShellControl* shell);

// The loads of the page, one after another. Each call names the load it came
// from; a new load (a reload, a crash's recovery) or the end of the page's
// process ends the one before, so work it started and that has not begun is
// dropped, and what still runs of it holds no worker the new page needs.
class PageLives {
 public:
  const std::shared_ptr<PageLife>& current() const { return current_; }
  void next() {
    current_->end();
    current_ = std::make_shared<PageLife>();
  }

 private:
  std::shared_ptr<PageLife> current_ = std::make_shared<PageLife>();
};

// Brings the page back after its process ended, but not in a loop: a crash
// within ten seconds of the one before leaves the page as it is.
class CrashGuard {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kQuiet = std::chrono::seconds(10);

  // Whether to bring the page back after a crash at `now`.
  bool bring_back(Clock::time_point now = Clock::now()) {
    const bool again = last_ && now - *last_ <= kQuiet;
    last_ = now;
    return !again;
  }

 private:
  std::optional<Clock::time_point> last_;
};

// Whether the page may have what it asks for beyond what it has (camera,
// microphone, location, notifications): never. It needs none of them, and a
// prompt about them would only puzzle the clerk, so each is refused without
// one.
constexpr bool grant_permission() { return false; }

}  // namespace ulmora::shell
