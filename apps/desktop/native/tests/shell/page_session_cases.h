/*
 * Plays the page session's life as a list of cases and checks what it asked of its window. Each
 * case gets a fresh SessionRig and runs its story against the rig's PageSession. The lines the
 * RecordingView gathered, and a mark for each call the dispatcher's guard saw, are then compared
 * with what the case lists. The rig sends the session's log lines, window requests and command
 * replies into one ordered list, so a case states their order as well as their content.
 * run_session_cases gives each result to a check supplied by the caller, so test runners with
 * different reporting can play the same table.
 */
#pragma once

// The page session's whole life as one table of stories told through a
// recording window. The Linux tests and the Windows check under wine run this
// one table, so that both windows' page lives decide alike.

#include "config/app_config.h"
#include "shell/page_session.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulmora::testing {

using shell::CrashGuard;
using shell::MenuItem;
using shell::PageSession;
using shell::PageView;
using shell::ProcessExit;
using shell::Routed;

// A window that records what its page session asked of it, in order. Work
// for the window's thread runs at once: the stories run on one thread.
class RecordingView final : public PageView {
 public:
  // Every request and log line in the order it happened; the table's `did` lists are compared with
  // this exactly, including order and count.
  std::vector<std::string> did;

  // Runs the work inline, before on_window_thread returns, so anything the session schedules for
  // the window shows up in `did` as soon as the story's step ends.
  void on_window_thread(std::function<void()> fn) override { fn(); }
  void run_script(const std::string& script) override { did.push_back("script " + script); }
  void reload() override { did.push_back("reload"); }
  void make_anew() override { did.push_back("make anew"); }
  void go_to(const std::string& address) override { did.push_back("go " + address); }
};

// One session with its window, its commands and a clock held still.
struct SessionRig {
  // The clock lambda reads `now` each time it is called, so time passes only through later(). The
  // log lambda writes into the same list as the window, with a "log " prefix.
  explicit SessionRig(bool developer_tools = false)
      : session(view, dispatcher,
                {"main", nullptr, developer_tools, [this] { return now; },
                 [this](const std::string& line) { view.did.push_back("log " + line); }}) {
    // Keeps the page of every call that reaches the guard, in order, for gone(). Returning nullopt
    // holds no call back, as the answered echo cases show.
    dispatcher.set_guard([this](const Invocation& call) -> std::optional<std::string> {
      pages.push_back(call.page);
      return std::nullopt;
    });
    // Answers with the required "value" argument as it came in; the "unknown command" case shows
    // what a command that is not registered gets instead.
    dispatcher.add_sync("echo", [](const Args& args) { return args.required("value"); });
    // Answers when the story says so, through the channel it was given.
    dispatcher.add_deferred("held", [this](const Args& args, Responder responder) {
      // The responder and the channel are kept, not used, so a story decides when, or whether, the
      // task answers.
      held.push_back(std::move(responder));
      channels.push_back(args.channel("on"));
    });
    // Stands in for the opener: it records the address as "open …" and answers null. Its calls
    // name no page, which gone() marks 'o'.
    dispatcher.add_sync("plugin:opener|open_url", [this](const Args& args) {
      view.did.push_back("open " + args.text("url"));
      return Json();
    });
  }

  // The page's call numbered `number`, as WebView2's bridge sends it.
  void call(int number, const std::string& command, Json args = Json::object(), std::string key = "") {
    // An empty key means the session's own key. The foreign case passes a different 32-digit key,
    // and the table expects nothing in `did` and no call at the guard ("").
    if (key.empty()) key = session.invoke_key();
    // The text is the call number, a space, then the JSON array [key, command, args]. For example,
    // call(1, "echo", {{"value", 1}}) comes back through the post callback as `post 1 {"ok":1}`.
    session.numbered_message(std::to_string(number) + " " + Json::array({key, command, args}).dump(),
                             std::string(ulmora::kAppOrigin),
                             [this](const std::string& text) { view.did.push_back("post " + text); });
  }
  // A "held" call whose "on" argument is a channel marker; the matching script line in the table
  // names the same channel id.
  void call_held(int number) { call(number, "held", {{"on", "__CHANNEL__:c0ffee.1"}}); }
  // The page's call as WebKit's bridge sends it, which names no document:
  // the answer, or "dropped".
  void message(const std::string& command, Json args) {
    // Unlike numbered_message, the answer comes back through the callback as ok/answer, and
    // reply_text turns it into the text recorded after "reply ".
    Routed routed =
        session.message(Json::array({session.invoke_key(), command, args}).dump(),
                        [this](bool ok, Json answer) { view.did.push_back("reply " + shell::reply_text(ok, answer)); });
    // "dropped" goes after any log lines the session wrote while refusing, which is the order the
    // commit cases expect.
    if (routed.dropped) view.did.push_back("dropped");
  }
  void answer_held(std::size_t which, const Json& value) {
    // The channel message goes out before the task resolves. That is why the expected script line
    // comes before the post line; when the load is gone, the table expects neither.
    channels.at(which).send(Json::object({{"step", 1}}));
    held.at(which).resolve(value);
  }
  // Records only the session's verdict; any "go" or "open" it asked for along the way is already
  // in `did`, ahead of "stays" or "stopped".
  void navigate(std::string_view uri, bool new_window, bool link, shell::Frame frame = shell::Frame::view) {
    view.did.push_back(session.allow_navigation(uri, new_window, link, frame) ? "stays" : "stopped");
  }
  void answer(std::string_view uri, bool view_frame) {
    view.did.push_back(session.allow_answer(uri, view_frame) ? "shown" : "not shown");
  }
  // The crash-guard cases depend on where the boundary falls: 10s after a page exit still counts
  // as within ten seconds and gives up, while 10s + 1ms brings the page back again.
  void later(std::chrono::milliseconds by) { now += by; }
  // Per call so far: 'x' from a load that has gone, '-' from the current
  // one, 'o' from none (the program's own, the opener's).
  std::string gone() const {
    std::string marks;
    // For example, a call before document_started and one after it give "x-", because the first
    // load has ended by the time gone() is asked.
    for (const auto& page : pages) marks += !page ? 'o' : page->gone() ? 'x' : '-';
    return marks;
  }

  // Declaration order matters: the session's initializer takes view and dispatcher by reference,
  // and dispatcher takes pool, so all three must be built first.
  RecordingView view;
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};
  // Starts one hour past the clock's epoch and moves only through later().
  CrashGuard::Clock::time_point now = CrashGuard::Clock::time_point{} + std::chrono::hours(1);
  PageSession session;
  std::vector<Responder> held;
  std::vector<Channel> channels;
  // Shared ownership keeps each call's page life readable by gone() after the session has moved on
  // to another load.
  std::vector<std::shared_ptr<const PageLife>> pages;
};

struct SessionCase {
  std::string name;
  std::function<void(SessionRig&)> story;
  std::vector<std::string> did;
  // When a case leaves this out, it expects no call to reach the guard; a single guarded call
  // makes gone() non-empty and fails the check.
  std::string gone = "";  // per call, in order, as SessionRig::gone() marks them
  bool developer_tools = false;
};

// Compared in full, "log " prefix included, so these texts must match the session's log lines word
// for word.
inline const std::string kPageExit = "log the page's process ended unexpectedly";
inline const std::string kBrowserExit = "log the browser's process ended unexpectedly";
inline const std::string kGiveUp = "log the page is left as it is: its process ended again within ten seconds";

// The menu as a window hands it over, and what stays of it.
inline std::function<void(SessionRig&)> menu(std::vector<MenuItem> entries) {
  return [entries](SessionRig& rig) {
    // One flag per entry, in the same order. For example, {other, copy, inspect, other} without
    // developer tools gives "-+--".
    std::vector<bool> keep = rig.session.menu_keeps(entries);
    std::string kept;
    for (bool k : keep) kept += k ? '+' : '-';
    rig.view.did.push_back("menu " + kept);
  };
}

inline std::string upper(std::string text) {
  // The cast to unsigned char keeps std::toupper away from negative char values, which it is not
  // defined for.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The cases are built again on every call. Stories capture `app` by value, so they stay valid
// after this function returns.
inline std::vector<SessionCase> session_cases() {
  using namespace std::chrono_literals;
  using M = MenuItem;
  const std::string app(ulmora::kAppOrigin);
  return {
      // --- a load and its calls ---
      {"load: a call is answered with its number",
       [](SessionRig& r) {
         r.call(1, "echo", {{"value", {1, "iki"}}});
       },
       {R"(post 1 {"ok":[1,"iki"]})"},
       "-"},
      {"load: an unknown command is refused with its number",
       [](SessionRig& r) { r.call(7, "nope"); },
       {R"(post 7 {"err":"Command nope not found"})"},
       "-"},
      {"load: a task's answer and its channel message reach the page that asked",
       [](SessionRig& r) {
         // The held call gets channel index 0 and responder index 0, which answer_held(0, …) then
         // uses.
         r.call_held(2);
         r.answer_held(0, "tamam");
       },
       {R"(script window.__ULMORA__&&window.__ULMORA__.__deliver("c0ffee.1",0,{"step":1}))",
        R"(post 2 {"ok":"tamam"})"},
       "-"},
      {"foreign: a message with another key is dropped unanswered",
       [](SessionRig& r) {
         r.call(3, "echo", {{"value", 1}}, "0123456789abcdef0123456789abcdef");
       },
       {},
       ""},
      {"foreign: a message without a call number is dropped with a log line",
       [](SessionRig& r) {
         r.session.numbered_message(Json::array({r.session.invoke_key(), "echo", {{"value", 1}}}).dump(), "",
                                    [&r](const std::string& text) { r.view.did.push_back("post " + text); });
       },
       {"log dropped a bridge message without a call number"},
       ""},

      // --- a reload ---
      {"reload: an answer that arrives after it is dropped, and the new page's call of that number is answered",
       [](SessionRig& r) {
         // The same call number 1 is used before and after the new document to show that an old
         // load's answer cannot take the new page's number; gone "x-" shows the two calls came
         // from different loads.
         r.call_held(1);
         r.session.document_started();
         r.answer_held(0, "eski");
         r.call(1, "echo", {{"value", "yeni"}});
       },
       {R"(post 1 {"ok":"yeni"})"},
       "x-"},
      {"reload: a call names its load, which the next document ends",
       [](SessionRig& r) {
         r.call(1, "echo", {{"value", 1}});
         r.session.document_started();
         r.call(2, "echo", {{"value", 2}});
       },
       {R"(post 1 {"ok":1})", R"(post 2 {"ok":2})"},
       "x-"},

      // --- the view's processes ---
      {"render exit: the page is reloaded, and what it asked is no one's",
       [](SessionRig& r) {
         r.call_held(1);
         r.session.process_ended(ProcessExit::page);
         r.answer_held(0, "eski");
       },
       {kPageExit, "reload"},
       "x"},
      {"render exit twice within ten seconds: brought back once, then left with a log line",
       [](SessionRig& r) {
         // Exactly ten seconds between the two exits counts as "within ten seconds": the second
         // exit logs kGiveUp instead of reloading.
         r.session.process_ended(ProcessExit::page);
         r.later(10s);
         r.session.process_ended(ProcessExit::page);
       },
       {kPageExit, "reload", kPageExit, kGiveUp}},
      {"render exit again after more than ten seconds: brought back each time",
       [](SessionRig& r) {
         r.session.process_ended(ProcessExit::page);
         r.later(10s + 1ms);
         r.session.process_ended(ProcessExit::page);
       },
       {kPageExit, "reload", kPageExit, "reload"}},
      {"browser exit: the view is made anew, and what the page asked is no one's",
       [](SessionRig& r) {
         r.call_held(4);
         r.session.process_ended(ProcessExit::browser);
         r.answer_held(0, "eski");
       },
       {kBrowserExit, "make anew"},
       "x"},
      {"browser exit within ten seconds of a render exit: left with a log line",
       [](SessionRig& r) {
         r.session.process_ended(ProcessExit::page);
         r.later(3s);
         r.session.process_ended(ProcessExit::browser);
       },
       {kPageExit, "reload", kBrowserExit, kGiveUp}},
      {"closing: the page's load ends and nothing is brought back",
       [](SessionRig& r) {
         r.call(1, "echo", {{"value", 1}});
         r.session.process_ended(ProcessExit::closing);
       },
       {R"(post 1 {"ok":1})"},
       "x"},

      // --- where the view may go ---
      {"navigation: a page of the program's own stays",
       [app](SessionRig& r) { r.navigate(app + "/repairs/new", false, false); },
       {"stays"}},
      {"navigation: the program's own origin in capitals goes to it as the program writes it",
       [app](SessionRig& r) { r.navigate(upper(app) + "/repairs/new?q=A", false, false); },
       {"go " + app + "/repairs/new?q=A", "stopped"}},
      {"navigation: a frame sent to the program's own origin in capitals is stopped in place, the page kept",
       [app](SessionRig& r) { r.navigate(upper(app) + "/repairs/new", false, false, shell::Frame::inner); },
       {"stopped"}},
      {"navigation: to the program's own origin in capitals, frame not yet said: its answer goes home in the view "
       "alone",
       [app](SessionRig& r) {
         // The frame is unknown, so the navigation is let through ("stays"). The answer then
         // decides: in an inner frame it is not shown, in the view it sends the view home and is
         // not shown, and the program's own spelling of the origin is shown.
         r.navigate(upper(app) + "/repairs/new", false, false, shell::Frame::unknown);
         r.answer(upper(app) + "/repairs/new", false);
         r.answer(upper(app) + "/repairs/new", true);
         r.answer(app + "/repairs/new", false);
       },
       {"stays", "not shown", "go " + app + "/repairs/new", "not shown", "shown"}},
      {"navigation: the view sent to an empty document is stopped; a frame inside the page may load one",
       [](SessionRig& r) {
         r.navigate("about:blank", false, false);
         r.navigate("about:srcdoc", false, false);
         r.navigate("about:srcdoc", false, false, shell::Frame::inner);
         r.navigate("about:blank", false, false, shell::Frame::unknown);
       },
       {"stopped", "stopped", "stays", "stays"}},
      {"commit: a document of the program's own origin is the page's next load",
       [app](SessionRig& r) {
         r.call(1, "echo", {{"value", 1}});
         r.session.document_committed(app + "/index.html", app + "/index.html");
         r.call(2, "echo", {{"value", 2}});
       },
       {R"(post 1 {"ok":1})", R"(post 2 {"ok":2})"},
       "x-"},
      {"commit: the view that left for an empty document is sent home, and the bridge answers nothing there",
       [app](SessionRig& r) {
         r.session.document_committed("about:blank", app + "/index.html");
         r.session.numbered_message(
             std::to_string(1) + " " + Json::array({r.session.invoke_key(), "echo", {{"value", 1}}}).dump(),
             shell::origin_of("about:blank"), [&r](const std::string& text) { r.view.did.push_back("post " + text); });
         r.message("echo", {{"value", 2}});
       },
       {"log the view left the program's origin for about:blank; it goes back to " + app + "/index.html",
        "go " + app + "/index.html", "log dropped a bridge message from outside the program's origin (null)",
        "log dropped a bridge message from outside the program's origin (null)", "dropped"}},
      {"commit: a message that names no document is the last committed one's: none from the empty document, "
       "however late, until the program's page has committed again",
       [app](SessionRig& r) {
         r.session.document_committed(app + "/index.html", app + "/index.html");
         r.message("echo", {{"value", 1}});
         r.session.document_committed("about:srcdoc", app + "/index.html");
         // The view is on its way home by now, and says so; the document
         // that left still runs until the page commits.
         r.message("echo", {{"value", 2}});
         r.message("echo", {{"value", 3}});
         r.session.document_committed(app + "/index.html", app + "/index.html");
         r.message("echo", {{"value", 4}});
       },
       {R"(reply {"ok":1})",
        "log the view left the program's origin for about:srcdoc; it goes back to " + app + "/index.html",
        "go " + app + "/index.html", "log dropped a bridge message from outside the program's origin (null)", "dropped",
        "log dropped a bridge message from outside the program's origin (null)", "dropped", R"(reply {"ok":4})"},
       "x-"},
      {"commit: away twice before the page is back: nothing answered until it is",
       [app](SessionRig& r) {
         // Each commit away sends the view home again. Messages stay dropped until a document of
         // the program's origin commits, and gone "-" shows that only the later call reached the
         // guard.
         r.session.document_committed("about:blank", app + "/index.html");
         r.session.document_committed("about:srcdoc", app + "/index.html");
         r.message("echo", {{"value", 1}});
         r.session.document_committed(app + "/repairs/new", app + "/index.html");
         r.message("echo", {{"value", 2}});
       },
       {"log the view left the program's origin for about:blank; it goes back to " + app + "/index.html",
        "go " + app + "/index.html",
        "log the view left the program's origin for about:srcdoc; it goes back to " + app + "/index.html",
        "go " + app + "/index.html", "log dropped a bridge message from outside the program's origin (null)", "dropped",
        R"(reply {"ok":2})"},
       "-"},
      {"commit: before the view has committed to any document, a message that names none is dropped",
       [](SessionRig& r) {
         r.message("echo", {{"value", 1}});
       },
       {"log dropped a bridge message from outside the program's origin (null)", "dropped"}},
      {"history: the mouse's back and forward buttons reach the page as its own releases of them",
       [](SessionRig& r) {
         r.session.history_button(shell::HistoryStep::back);
         r.session.history_button(shell::HistoryStep::forward);
       },
       {"script window.dispatchEvent(new MouseEvent('mouseup',{button:3,cancelable:true}))",
        "script window.dispatchEvent(new MouseEvent('mouseup',{button:4,cancelable:true}))"}},
      {"navigation: a followed link to the outside goes to the opener",
       [](SessionRig& r) { r.navigate("https://takip.ulmora.app/AB12", false, true); },
       {"open https://takip.ulmora.app/AB12", "stopped"},
       "o"},
      {"navigation: a redirect or a script's move away is stopped and opens nothing",
       [](SessionRig& r) { r.navigate("https://example.com/yonlendir", false, false); },
       {"stopped"}},
      {"navigation: a dropped file is stopped",
       [](SessionRig& r) { r.navigate("file:///home/clerk/fatura.pdf", false, true); },
       {"stopped"}},
      {"window.open with the user's gesture: an outside address goes to the opener",
       [](SessionRig& r) { r.session.new_window("https://wa.me/905551112233?text=merhaba", true); },
       {"open https://wa.me/905551112233?text=merhaba"},
       "o"},
      {"window.open with the user's gesture: the program's own origin opens nothing",
       [app](SessionRig& r) { r.session.new_window(app + "/index.html", true); },
       {}},
      {"window.open without a gesture opens nothing",
       [](SessionRig& r) {
         r.session.new_window("https://example.com/reklam", false);
         r.session.new_window("mailto:destek@ulmora.test", false);
       },
       {}},
      {"permission: camera, microphone, location and notifications are refused",
       [](SessionRig& r) { r.view.did.push_back(r.session.grant_permission() ? "granted" : "refused"); },
       {"refused"}},

      // --- the right-click menu ---
      {"menu: each allowed entry stays",
       menu({M::cut, M::copy, M::paste, M::select_all, M::undo, M::redo, M::spelling, M::emoji}),
       {"menu ++++++++"}},
      {"menu: unknown and other entries never show, nor inspection without the developer tools",
       menu({M::other, M::copy, M::inspect, M::other}),
       {"menu -+--"}},
      {"menu: the developer tools keep inspection", menu({M::inspect, M::other}), {"menu +-"}, "", true},
      {"menu: a separator stays only between entries that stay",
       menu({M::separator, M::copy, M::separator, M::other, M::separator, M::paste, M::separator}),
       {"menu -++--+-"}},
      {"menu: nothing allowed, nothing left", menu({M::other, M::separator, M::other}), {"menu ---"}},
  };
}

// One case's result: its name, whether it held, and what was seen instead.
using SessionCheck = std::function<void(const std::string& name, bool ok, const std::string& detail)>;

inline void run_session_cases(const SessionCheck& check) {
  // One rig per case, so held responders, channels and the clock never carry over; developer_tools
  // is set before the story runs.
  for (const auto& c : session_cases()) {
    SessionRig rig(c.developer_tools);
    c.story(rig);
    const std::string gone = rig.gone();
    Json did(rig.view.did);
    // A case holds only if both the lines and the marks match. The replace handler turns invalid
    // UTF-8 in a recorded line into replacement characters instead of throwing while the detail is
    // built.
    check("page session: " + c.name, rig.view.did == c.did && gone == c.gone,
          "did " + did.dump(-1, ' ', false, Json::error_handler_t::replace) + ", gone \"" + gone + "\"");
    // Waits on the one-worker pool before this iteration's rig, and with it the pool, is
    // destroyed.
    rig.pool.wait_idle();
  }
}

}  // namespace ulmora::testing
