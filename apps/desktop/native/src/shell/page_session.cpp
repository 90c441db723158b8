#include "shell/page_session.h"

#include "config/app_config.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace ulmora::shell {

PageSession::PageSession(PageView& view, Dispatcher& dispatcher, Options options)
    : view_(view), dispatcher_(dispatcher), options_(std::move(options)), invoke_key_(new_invoke_key()) {}

// What the document before asked is not answered into this one, and its
// work is let go.
void PageSession::document_started() {
  ++document_;
  lives_.next();
}

void PageSession::document_committed(std::string_view uri, const std::string& home) {
  document_started();
  committed_origin_ = origin_of(uri);
  if (committed_origin_ == kAppOrigin) return;
  options_.log("the view left the program's origin for " + std::string(uri) + "; it goes back to " + home);
  view_.go_to(home);
}

void PageSession::history_button(HistoryStep step) { view_.run_script(history_step_script(step == HistoryStep::back)); }

// The page went with its process, whichever ended: what it asked for is no
// one's now. The view comes back, but not in a loop if it ends at once
// again: a page whose process ended is reloaded; when the browser's own
// process ended, everything made in it went too, and the view is made anew.
void PageSession::process_ended(ProcessExit exit) {
  document_started();
  if (exit == ProcessExit::closing) return;
  const bool browser = exit == ProcessExit::browser;
  options_.log(std::string("the ") + (browser ? "browser's" : "page's") + " process ended unexpectedly");
  if (!guard_.bring_back(options_.now())) {
    options_.log("the page is left as it is: its process ended again within ten seconds");
    return;
  }
  if (browser) {
    view_.make_anew();
  } else {
    view_.reload();
  }
}

Invocation PageSession::call(std::string origin, Responder::Sink reply) {
  return page_call(options_.window, std::move(origin), std::move(reply), channel_sink(), options_.shell,
                   lives_.current());
}

bool PageSession::from_own_origin(const std::string& origin) const {
  if (origin == kAppOrigin) return true;
  options_.log("dropped a bridge message from outside the program's origin (" + origin + ")");
  return false;
}

Routed PageSession::message(std::string text, Responder::Sink reply) {
  if (!from_own_origin(committed_origin_)) return Routed{true, {}, "from outside the program's origin"};
  return route_page_message(std::move(text), invoke_key_, dispatcher_, call(committed_origin_, std::move(reply)));
}

void PageSession::numbered_message(std::string_view text, std::string origin, PostText post) {
  std::optional<NumberedMessage> numbered = split_numbered(text);
  if (!numbered) {
    options_.log("dropped a bridge message without a call number");
    return;
  }
  if (!from_own_origin(origin)) return;
  route_page_message(std::string(numbered->message), invoke_key_, dispatcher_,
                     call(std::move(origin), numbered_reply_sink(numbered->number, std::move(post))));
}

// An answer for a document that has since gone (a reload while a task ran)
// is dropped, so that it cannot settle a call of the new document that got
// the same number.
Responder::Sink PageSession::numbered_reply_sink(std::string number, PostText post) {
  return [this, number = std::move(number), post = std::move(post), document = document_](bool ok, Json answer) {
    view_.on_window_thread([this, document, post, text = numbered_reply(number, ok, answer)] {
      if (document == document_) post(text);
    });
  };
}

// A channel's messages go to the page's bridge as scripts, for the document
// that opened it only.
Channel::Sink PageSession::channel_sink() {
  return [this, document = document_](const std::string& id, std::uint64_t index, Json message) {
    view_.on_window_thread([this, document, script = channel_script(id, index, message)] {
      if (document == document_) view_.run_script(script);
    });
  };
}

bool PageSession::allow_navigation(std::string_view uri, bool new_window, bool link_clicked, Frame frame) {
  return follow(decide_navigation(uri, new_window, link_clicked, frame), uri);
}

bool PageSession::allow_answer(std::string_view uri, bool view_frame) {
  return follow(decide_answer(uri, view_frame), uri);
}

bool PageSession::follow(Navigation verdict, std::string_view uri) {
  switch (verdict) {
    case Navigation::allow:
      return true;
    case Navigation::go_home:
      view_.go_to(home_address(uri));
      return false;
    case Navigation::open_externally:
      open_externally(dispatcher_, std::string(uri), options_.window, options_.shell);
      return false;
    case Navigation::refuse:
      return false;
  }
  return false;
}

void PageSession::new_window(std::string_view uri, bool user_gesture) {
  if (user_gesture) allow_navigation(uri, true, true, Frame::unknown);
}

// Editing, spelling and copying; never what would move through the history,
// reload, open another window, print, or save (a page, a link, an image, a
// medium) behind save_download's back.
bool PageSession::offered_in_menu(MenuItem item) const {
  switch (item) {
    case MenuItem::cut:
    case MenuItem::copy:
    case MenuItem::paste:
    case MenuItem::select_all:
    case MenuItem::undo:
    case MenuItem::redo:
    case MenuItem::spelling:
    case MenuItem::emoji:
      return true;
    case MenuItem::inspect:
      return options_.developer_tools;
    case MenuItem::separator:
    case MenuItem::other:
      return false;
  }
  return false;
}

std::vector<bool> PageSession::menu_keeps(const std::vector<MenuItem>& entries) const {
  std::vector<bool> keep(entries.size(), false);
  bool after_separator = true;  // the menu's start counts as one
  std::size_t last_separator = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == MenuItem::separator) {
      if (after_separator) continue;
      keep[i] = true;
      after_separator = true;
      last_separator = i;
    } else if (offered_in_menu(entries[i])) {
      keep[i] = true;
      after_separator = false;
    }
  }
  if (after_separator && last_separator < entries.size()) keep[last_separator] = false;
  return keep;
}

}  // namespace ulmora::shell
