#pragma once

// What a page's life decides, free of any toolkit: which load a call belongs
// to, what follows when one of the view's processes ends, where answers go,
// where the view may go, what it may ask for and what its right-click menu
// offers. Each window holds one session, tells it what its view reports, and
// does what the session asks through PageView with its toolkit alone.

#include "shell/bridge.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::shell {

// The handful of things a window does for its page session.
class PageView {
 public:
  virtual ~PageView() = default;
  // Runs `fn` on the window's thread, where the toolkit may be called: at
  // once when called there, else queued; dropped once the window has gone.
  virtual void on_window_thread(std::function<void()> fn) = 0;
  virtual void run_script(const std::string& script) = 0;
  virtual void reload() = 0;
  // Makes the view again in the same window, once the handler that asks has
  // returned: what was made in a browser process that ended went with it.
  virtual void make_anew() = 0;
  // Sends the view to `address`, once the handler that asks has returned.
  virtual void go_to(const std::string& address) = 0;
};

// One entry of the view's right-click menu, as its toolkit names it.
enum class MenuItem {
  separator,
  cut,
  copy,  // a selection, a link's address or an image to the clipboard
  paste,
  select_all,
  undo,
  redo,
  spelling,  // a suggestion, ignoring or learning a word
  emoji,
  inspect,  // the developer tools' own
  other,    // everything else, those the toolkit adds later included
};

// A press of the mouse's back or forward button, or of the keyboard's
// browser keys where the system sends them to the window.
enum class HistoryStep { back, forward };

// Which of the view's processes ended.
enum class ProcessExit {
  page,     // the page's (render) process
  browser,  // the browser's own, and with it the view
  closing,  // the window is closing, or the program ended it: nothing to bring back
};

class PageSession {
 public:
  struct Options {
    std::string window;             // the window's label, as calls name it
    ShellControl* shell = nullptr;  // what a command may ask of the window
    bool developer_tools = false;   // test builds: the menu keeps "inspect"
    std::function<CrashGuard::Clock::time_point()> now = [] { return CrashGuard::Clock::now(); };
    // Where what became of the page is written: the error output unless told.
    std::function<void(const std::string& line)> log = [](const std::string& line) {
      std::fprintf(stderr, "ulmora: %s\n", line.c_str());
    };
  };

  PageSession(PageView& view, Dispatcher& dispatcher, Options options);

  // The bridge script, with this start's invoke key.
  std::string bridge() const { return bridge_script(invoke_key_); }
  const std::string& invoke_key() const { return invoke_key_; }

  // The view committed to a new document: calls of the one before are no
  // one's now. On the window's thread.
  void document_started();

  // The view committed to a new document at `uri`, which is the program's
  // own or is left at once: WebKit asks the view and its frames alike
  // whether they may load about:blank, and says whose load it was only once
  // the view has committed to it. Such a document gets no answers from the
  // bridge, and the view goes back to `home`. On the window's thread.
  void document_committed(std::string_view uri, const std::string& home);

  // One of the view's processes ended. On the window's thread.
  void process_ended(ProcessExit exit);

  // The mouse's back or forward button: handed to the page's own history
  // handling, which moves one step as its arrows do and asks about unsaved
  // input first. The view's own history is never moved by it.
  void history_button(HistoryStep step);

  // A message of the page whose transport answers through `reply` but does
  // not say which document sent it (WebKit's). It is the document the view
  // last committed to (document_committed): WebKit reports a document's
  // commit before any message of it, and messages of one document in the
  // order they were sent. The view's address is no witness: it names the
  // next page as soon as the view is asked to load it, while the document
  // that is being left still runs. A message while that document is outside
  // the program's origin, or before any has committed, is dropped unanswered.
  Routed message(std::string text, Responder::Sink reply);

  // Hands a text to the page as a message of its own, on the window's thread.
  using PostText = std::function<void(const std::string& text)>;

  // A message of a transport without replies ("<number> <message>") that
  // names the document that sent it (WebView2's, whose `origin` is that
  // document's): the answer goes back through `post` with the same number in
  // front, to the document that asked only; one from outside the program's
  // origin is dropped unanswered. On the window's thread.
  void numbered_message(std::string_view text, std::string origin, PostText post);

  // Whether the view or one of its frames may go to `uri`; a link that
  // leaves is handed to the opener instead, and the view's own navigation to
  // an address of the program's origin written otherwise goes to it as the
  // program writes it.
  bool allow_navigation(std::string_view uri, bool new_window, bool link_clicked, Frame frame);

  // Whether the answer to a navigation whose frame was not said may be
  // shown, now that it is (decide_answer).
  bool allow_answer(std::string_view uri, bool view_frame);

  // The page asks for a window, which it never gets: a link to the outside
  // that the user asked for goes to the opener, a script's own request goes
  // nowhere.
  void new_window(std::string_view uri, bool user_gesture);

  // Camera, microphone, location, notifications: never (grant_permission).
  bool grant_permission() const { return shell::grant_permission(); }

  // Which entries of a right-click menu stay, entry for entry: only what the
  // list allows, so an entry a later runtime adds never shows; a separator
  // stays only between two entries that stay. An empty result: no menu.
  std::vector<bool> menu_keeps(const std::vector<MenuItem>& entries) const;
  bool offered_in_menu(MenuItem item) const;

 private:
  Invocation call(std::string origin, Responder::Sink reply);
  bool from_own_origin(const std::string& origin) const;
  bool follow(Navigation verdict, std::string_view uri);
  Responder::Sink numbered_reply_sink(std::string number, PostText post);
  Channel::Sink channel_sink();

  PageView& view_;
  Dispatcher& dispatcher_;
  Options options_;
  const std::string invoke_key_;
  // Counts the documents the view has loaded; read and written on the
  // window's thread only.
  std::uint64_t document_ = 0;
  // The origin of the document the view last committed to ("null": none
  // yet, or one of no origin); on the window's thread only.
  std::string committed_origin_ = "null";
  PageLives lives_;
  CrashGuard guard_;
};

}  // namespace ulmora::shell
