// Cross-built with mingw-w64 and run under wine (in a virtual display): the
// WebView2 window shell driven through a recording fake of the WebView2
// runtime, since wine has none. The Win32 window is real.
// Prints "ok <case>" or "not ok <case>: <detail>" per case.

#include "shell/window_shell_windows.h"

#include "shell/bridge.h"

#include "../support/check_report.h"
#include "../support/patience.h"
#include "lib/page_life.h"
#include "lib/text_windows.h"
#include "page_session_cases.h"
#include "webview2_fake.h"

#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ulmora;
using namespace ulmora::shell;

namespace {

using testing::check;

// Builds a JSON array of the narrowed texts for failure details. It is dumped on one line with no
// indent. Bytes that are not valid UTF-8 are replaced rather than thrown, so a bad conversion
// cannot abort a check's message.
std::string show(const std::vector<std::wstring>& texts) {
  Json list = Json::array();
  for (const auto& text : texts) list.push_back(win::narrow(text));
  return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Handles what is in the window thread's queue now, and nothing more.
void pump_pending() {
  // Drains the queue with PM_REMOVE and never waits. A message posted after the queue first reads
  // empty is left for a later pump.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Handles the window thread's messages until `done` holds. The limit only
// tells a hung run from a working one.
bool pump_until(const std::function<bool()>& done) {
  // The deadline comes from the shared patience setting. A case that fails is therefore told apart
  // from a hung loop, not timed for speed.
  const auto give_up = std::chrono::steady_clock::now() + ulmora::testing::patience();
  // `done` is tested before any wait, so a condition that already holds returns true without
  // pumping anything.
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    // With zero handles this only sleeps until input reaches the thread's queue or 50 ms pass,
    // then the pending messages are dispatched.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    pump_pending();
  }
  return true;
}

// The policy must reach WebView2 byte for byte on the page's answer, and must be absent on the
// script's.
constexpr std::string_view kPolicy = "default-src 'self'; script-src 'self' 'sha256-abc='";
constexpr std::string_view kPage = "<!doctype html><title>Ulmora</title><div id=\"root\"></div>";
constexpr std::string_view kScript = "console.log('app')";

// The program's own files, answered as the host's table answers them; the
// check looks at what reaches WebView2.
struct Files {
  std::vector<std::string> asked;
  // Each asked URI is recorded, so a check can tell whether a request ever reached this table.
  // Only a URI ending in "/assets/app.js" is the script; any other, such as "/index.html" or
  // "/repairs/new", gets the page. Every answer carries the origin header, and only the page
  // carries the policy.
  assets::Response operator()(std::string_view uri) {
    asked.emplace_back(uri);
    assets::Response response;
    const bool script = uri.ends_with("/assets/app.js");
    const std::string_view body = script ? kScript : kPage;
    response.body.assign(body.begin(), body.end());
    response.content_type = script ? "text/javascript" : "text/html";
    response.served_path = script ? "/assets/app.js" : "/index.html";
    if (!script) response.headers.emplace_back("Content-Security-Policy", std::string(kPolicy));
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kAppOrigin));
    return response;
  }
};

// Positional fields: the 1280 x 800 and 960 x 600 here are the logical client size and minimum
// size that check_window measures.
const WindowConfig kWindow{"main", "Ulmora", "index.html", 1280,  800,   960,   600,   true, true,
                           true,   true,     false,        false, false, false, false, true, false};
// The config's window list is a one-element span over kWindow, so the shell finds the same window
// it is given in ShellInput.
const AppConfig kConfig{"Ulmora", "0.1.2", "app.ulmora.desktop", "", "", "", "", {}, {&kWindow, 1}, "", {}};

// This start's invoke key, read from the bridge script the shell added.
std::string invoke_key_of(const std::wstring& script) {
  // Reads the key the shell wrote into its bridge script by finding the literal marker. If the
  // marker is missing the key is empty, so the 32-character check fails rather than throwing.
  std::string text = win::narrow(script);
  auto at = text.find("var key = '");
  if (at == std::string::npos) return {};
  // 11 is the marker's length. For "var key = 'ab';" the key starts at the "a" and ends before the
  // next quote, giving "ab".
  at += 11;
  return text.substr(at, text.find('\'', at) - at);
}

// Builds a bridge message as "<number> <JSON>". For example, call_text(1, "k", "echo", {{"value",
// 1}}) gives `1 ["k","echo",{"value":1}]`, widened to the UTF-16 text WebView2 messages carry.
std::wstring call_text(int number, const std::string& key, const std::string& command, const Json& args) {
  return win::widen(std::to_string(number) + " " + Json::array({key, command, args}).dump());
}

// Shared by the command handlers and the scenario. The async handlers run on pool threads, while
// the deferred and guard handlers write here during dispatch.
struct Recorded {
  std::vector<std::string> opened;  // what the opener was asked to open
  Responder held;                   // the answer of a call still running
  // Set together with `held`, so a check can tell that the deferred call was really dispatched
  // before its late answer.
  bool held_set = false;
  std::vector<std::shared_ptr<const PageLife>> pages;  // the page load each call came from
};

void register_commands(Dispatcher& dispatcher, Recorded& recorded) {
  // The guard lets every call through and only notes which page load it came from. The checks
  // count these entries to know how many calls reached the dispatcher.
  dispatcher.set_guard([&recorded](const Invocation& call) -> std::optional<std::string> {
    recorded.pages.push_back(call.page);
    return std::nullopt;
  });
  dispatcher.add_sync("echo", [](const Args& args) { return args.required("value"); });
  // The thrown text must come back to the page unchanged as the call's "err" value, non-ASCII
  // characters included.
  dispatcher.add_sync("refuse", [](const Args&) -> Json { throw CommandError("yazıcı bulunamadı"); });
  // Runs on the worker pool, so its answer starts on another thread. "sonra" comes back as "sonra
  // later".
  dispatcher.add_async("later", [](const Args& args) { return Json(args.text("value") + " later"); });
  // Keeps the responder without answering, so the scenario can answer later from a thread of its
  // own, after the page has been replaced.
  dispatcher.add_deferred("held", [&recorded](const Args&, Responder responder) {
    recorded.held = std::move(responder);
    recorded.held_set = true;
  });
  // Sends one channel message during a synchronous call, then answers null.
  dispatcher.add_sync("stream", [](const Args& args) {
    Channel channel = args.channel("on");
    channel.send(Json::object({{"step", 1}}));
    return Json();
  });
  // The same from the worker pool. Its channel message starts off the window's thread, which
  // check_unposted_answers relies on.
  dispatcher.add_async("stream later", [](const Args& args) {
    Channel channel = args.channel("on");
    channel.send(Json::object({{"step", 2}}));
    return Json("sent");
  });
  // A recording stand-in of the opener's command.
  dispatcher.add_sync("plugin:opener|open_url", [&recorded](const Args& args) {
    // The check compares this list with each case's expected `opened`, so anything passed to the
    // opener shows up here.
    recorded.opened.push_back(args.text("url"));
    return Json();
  });
}

// The width of an icon's picture, 0 without one.
int icon_size(HICON icon) {
  // GetIconInfo hands back bitmaps that the caller must delete, so both are freed before
  // returning. A null icon or a failed call gives 0.
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  // A colour icon is measured by its colour bitmap, and a monochrome one by its mask, whose width
  // is the icon's. If GetObjectW fails the zeroed BITMAP yields 0.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The program's icon as a check has it: the system's own, at any size.
HICON any_icon(int size) {
  // Scales the system's application icon to exactly the requested size. The shell's icon loader is
  // replaced by this, so check_window sees whatever sizes the shell asked for.
  return static_cast<HICON>(
      CopyImage(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), IMAGE_ICON, size, size, 0));
}

// Whether the memory stream under an answer's body fails to be made.
bool streams_fail = false;

// With the flag raised the shell gets no stream for an answer's body, which must still end in a
// 500.
IStream* memory_stream(const BYTE* bytes, UINT size) { return streams_fail ? nullptr : SHCreateMemStream(bytes, size); }

void check_window(HWND hwnd) {
  // GetDpiForWindow gives the window's real scale only because main made the process per-monitor
  // aware first.
  const UINT dpi = GetDpiForWindow(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Logical sizes are scaled by dpi / 96. At 144 dpi, 1280 x 800 becomes a 1920 x 1200 client
  // area.
  const int want_w = MulDiv(1280, dpi, 96), want_h = MulDiv(800, dpi, 96);
  check("window: the view's area is 1280 x 800 logical pixels", client.right == want_w && client.bottom == want_h,
        "client " + std::to_string(client.right) + " x " + std::to_string(client.bottom) + " at dpi " +
            std::to_string(dpi));

  // The struct starts zeroed and is sent straight to the window. A max track size that is still 0
  // therefore means the shell set no upper limit.
  MINMAXINFO info{};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The minimum is a logical client size. Adjusting it with the window's own styles and no menu
  // turns it into the outer window size that WM_GETMINMAXINFO carries.
  RECT least{0, 0, MulDiv(960, dpi, 96), MulDiv(600, dpi, 96)};
  AdjustWindowRectExForDpi(&least, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), dpi);
  check("window: no smaller than 960 x 600 logical pixels, no upper limit",
        info.ptMinTrackSize.x == least.right - least.left && info.ptMinTrackSize.y == least.bottom - least.top &&
            info.ptMaxTrackSize.x == 0 && info.ptMaxTrackSize.y == 0,
        "minimum " + std::to_string(info.ptMinTrackSize.x) + " x " + std::to_string(info.ptMinTrackSize.y));

  // 64 wide characters is ample for the expected title. GetWindowTextW truncates and terminates a
  // longer one.
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  HICON big = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  check("window: title and icon", std::wstring(title) == L"Ulmora" && big != nullptr,
        "title " + win::narrow(title) + (big ? "" : ", no icon"));

  // The taskbar's and the title bar's icons, each at the size the window's
  // display scale asks for.
  HICON small = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  // The expected widths come from the per-DPI system metrics, so the check holds at whatever scale
  // the virtual display uses.
  const int want_big = GetSystemMetricsForDpi(SM_CXICON, dpi), want_small = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
  const int got_big = icon_size(big), got_small = icon_size(small);
  check("window: big and small icons at the display scale's sizes", got_big == want_big && got_small == want_small,
        "big " + std::to_string(got_big) + " (want " + std::to_string(want_big) + "), small " +
            std::to_string(got_small) + " (want " + std::to_string(want_small) + ") at dpi " + std::to_string(dpi));
}

// Runs inside the shell's event loop once the page was asked for.
void scenario(WindowShell& shell, fake::Environment& environment, Files& files, Recorded& recorded) {
  // The HWND the shell gave the fake as the controller's parent, which is the real Win32 window.
  const HWND window = environment.parent;
  fake::Controller& controller = *environment.controller.Get();
  fake::WebView& view = *controller.view.Get();
  const std::wstring origin = win::widen(kAppOrigin);

  // The sections below run in this order on purpose. The key is read once and reused, the reload
  // case changes the page's load, and the crash case comes near the end because it replaces the
  // page.
  check_window(environment.parent);

  // At this moment exactly one document script and exactly one navigation must exist. This proves
  // the bridge was added before the page was requested, not after.
  check("view: the bridge is in place before the page is asked for",
        view.document_scripts.size() == 1 && view.navigations == std::vector<std::wstring>{origin + L"/index.html"} &&
            win::narrow(view.document_scripts[0]).find("__ULMORA__") != std::string::npos &&
            win::narrow(view.document_scripts[0]).find("chrome.webview") != std::string::npos,
        "scripts " + show(view.document_scripts) + ", navigations " + show(view.navigations));
  // Guards against indexing an empty script list. An empty key then simply fails the length check.
  const std::string key = view.document_scripts.empty() ? "" : invoke_key_of(view.document_scripts[0]);
  check("view: the invoke key is this start's", key.size() == 32, "key " + key);

  check("view: zoom keys off, accelerator keys on, no developer tools",
        !view.settings->zoom_control && view.settings->accelerator_keys && !view.settings->dev_tools,
        "zoom keys " + std::to_string(view.settings->zoom_control) + ", accelerator keys " +
            std::to_string(view.settings->accelerator_keys) + ", developer tools " +
            std::to_string(view.settings->dev_tools));
  // Only asks for a non-empty rectangle, because the exact client size is already covered by
  // check_window.
  check("view: fills the window", controller.bounds.right > 0 && controller.bounds.bottom > 0,
        "bounds " + std::to_string(controller.bounds.right) + " x " + std::to_string(controller.bounds.bottom));

  // --- the program's own origin ---
  check("origin: only the program's origin is claimed", view.filters == std::vector<std::wstring>{origin + L"/*"},
        show(view.filters));
  struct Served {
    const char* name;
    std::wstring uri;
    int status;
    const char* type;
    std::optional<std::string> policy;
    std::string_view body;
  };
  // A nullopt policy means the header must be absent. Both answers must also keep the origin
  // header and the exact body.
  const Served served[] = {
      {"origin: index.html with the policy and the origin header", origin + L"/index.html", 200, "text/html",
       std::string(kPolicy), kPage},
      {"origin: a script with the origin header and no policy", origin + L"/assets/app.js", 200, "text/javascript",
       std::nullopt, kScript},
  };
  for (const auto& want : served) {
    // The answer is read as soon as request returns, so the shell must answer within the event
    // itself.
    auto args = view.request(want.uri);
    const fake::Response* got = args->response.Get();
    check(want.name,
          got && got->status == want.status && got->reason == L"OK" && got->header("Content-Type") == want.type &&
              got->header("Content-Security-Policy") == want.policy &&
              got->header("Access-Control-Allow-Origin") == std::string(kAppOrigin) && got->body == want.body,
          got ? "status " + std::to_string(got->status) + ", headers " + got->headers + ", body " + got->body
              : "no answer");
  }
  // A refused request must never reach the file table, so its count must not move.
  const std::size_t asked_before = files.asked.size();
  // Another host, a host that only begins with the app's host, and the right host over https. Each
  // must get an empty 404.
  const std::wstring outside[] = {L"http://elsewhere.localhost/index.html", L"http://ulmora.localhost.evil.test/",
                                  L"https://ulmora.localhost/index.html"};
  for (const auto& uri : outside) {
    auto args = view.request(uri);
    const fake::Response* got = args->response.Get();
    check("origin: refuses " + win::narrow(uri),
          got && got->status == 404 && got->body.empty() && files.asked.size() == asked_before,
          got ? "status " + std::to_string(got->status) + ", body " + got->body : "no answer");
  }

  // A request of the program's origin that is not answered goes on to the
  // network: whatever breaks, the answer is a 500.
  struct Broken {
    const char* name;
    // Mutates the fake's event arguments before the event fires; null leaves them as they are.
    std::function<void(fake::ResourceRequestArgs&)> prepare;
    // How many response creations the fake environment refuses before it accepts one.
    int refused_responses;
    bool stream_fails;
    // The number of times the shell must hand an answer to WebView2. The case that refuses the
    // first put expects 2: the failed answer, then the 500.
    int puts;
  };
  const Broken broken[] = {
      {"origin: a request that cannot be read is answered 500",
       [](fake::ResourceRequestArgs& args) { args.request_result = E_FAIL; }, 0, false, 1},
      {"origin: an address that cannot be read is answered 500",
       [](fake::ResourceRequestArgs& args) { args.request_->uri_result = E_OUTOFMEMORY; }, 0, false, 1},
      {"origin: a body without its stream is answered 500", nullptr, 0, true, 1},
      {"origin: an answer WebView2 cannot make is answered 500", nullptr, 1, false, 1},
      {"origin: an answer WebView2 does not take is followed by a 500",
       [](fake::ResourceRequestArgs& args) { args.refused_puts = 1; }, 0, false, 2},
  };
  for (const auto& c : broken) {
    // Both failure switches are reset right after the request. The next case, and the rest of the
    // scenario, then see a working fake.
    environment.refused_responses = c.refused_responses;
    streams_fail = c.stream_fails;
    auto args = view.request(origin + L"/index.html", c.prepare);
    streams_fail = false;
    environment.refused_responses = 0;
    const fake::Response* got = args->response.Get();
    check(c.name,
          got && got->status == 500 && got->reason == L"Internal Server Error" && got->body.empty() &&
              args->puts == c.puts,
          got ? "status " + std::to_string(got->status) + ", body " + got->body + ", puts " + std::to_string(args->puts)
              : "no answer");
  }

  // --- the page bridge ---
  struct Call {
    const char* name;
    std::wstring text;
    std::string answer;  // "" for none
  };
  // Answers are "<number> {\"ok\":...}" or "<number> {\"err\":...}". An empty answer means nothing
  // at all may be posted: a wrong key or a missing number is dropped silently, not refused.
  const Call calls[] = {
      {"bridge: a call is answered with ok", call_text(1, key, "echo", {{"value", {1, "iki"}}}),
       "1 {\"ok\":[1,\"iki\"]}"},
      {"bridge: a refusal is answered with err", call_text(2, key, "refuse", Json::object()),
       "2 {\"err\":\"yazıcı bulunamadı\"}"},
      {"bridge: an unknown command is refused", call_text(3, key, "nope", Json::object()),
       "3 {\"err\":\"Command nope not found\"}"},
      {"bridge: a message that is no call is refused", win::widen("4 [\"" + key + "\",5]"),
       "4 {\"err\":\"invalid message: expected [key, command, arguments]\"}"},
      {"bridge: a message with another key is dropped", call_text(5, "0123", "echo", {{"value", 1}}), ""},
      {"bridge: a message without a call number is dropped",
       win::widen(Json::array({key, "echo", {{"value", 1}}}).dump()), ""},
  };
  for (const auto& call : calls) {
    // Cleared before each message so every case sees only its own answer.
    view.posted.clear();
    view.message(call.text);
    const std::vector<std::wstring> want =
        call.answer.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{win::widen(call.answer)};
    check(call.name, view.posted == want, "posted " + show(view.posted));
  }

  view.posted.clear();
  // The answer starts on a pool thread. It only appears after the window's queue is pumped, so the
  // test waits by pumping rather than by sleeping.
  view.message(call_text(6, key, "later", {{"value", "sonra"}}));
  check("bridge: a task's answer comes back on the window's thread",
        pump_until([&] { return !view.posted.empty(); }) &&
            view.posted == std::vector<std::wstring>{L"6 {\"ok\":\"sonra later\"}"},
        "posted " + show(view.posted));

  view.executed.clear();
  // The channel id follows the "__CHANNEL__:" prefix. The page must receive a __deliver call with
  // that id, index 0 and the payload, run as a script rather than posted as a message.
  view.message(call_text(7, key, "stream", {{"on", "__CHANNEL__:c0ffee.4"}}));
  check("bridge: a channel message reaches the page's bridge",
        view.executed.size() == 1 &&
            win::narrow(view.executed[0]).find("__deliver(\"c0ffee.4\",0,{\"step\":1})") != std::string::npos,
        "executed " + show(view.executed));

  // A reload while a task is running: its answer must not reach the new
  // document, whose own call 1 would take it.
  view.posted.clear();
  recorded.pages.clear();
  // Call 8 stays unanswered. The new document then sends its own call 8, so an old answer that
  // leaked through would look exactly like the new page's answer.
  view.message(call_text(8, key, "held", Json::object()));
  view.new_document();
  // The answer is given from another thread, as a real worker would. join makes sure it was given
  // before the queue is pumped.
  std::thread late([&] { recorded.held.resolve("old"); });
  late.join();
  pump_pending();
  // The only thing posted must be the new document's own answer, for its own call 8.
  view.message(call_text(8, key, "echo", {{"value", "new"}}));
  check("bridge: the answer for a page that has gone is dropped",
        recorded.held_set && view.posted == std::vector<std::wstring>{L"8 {\"ok\":\"new\"}"},
        "posted " + show(view.posted));
  // The worker pool drops what a gone page queued and does not count what
  // still runs of it against the new page's share: the calls must say which
  // load they came from.
  check("bridge: a call names its page load, which a new document ends",
        recorded.pages.size() == 2 && recorded.pages[0] && recorded.pages[1] && recorded.pages[0]->gone() &&
            !recorded.pages[1]->gone(),
        std::to_string(recorded.pages.size()) + " calls recorded");

  // --- staying home ---
  struct Nav {
    const char* name;
    std::wstring uri;
    // Whether the navigation carries a user gesture.
    BOOL user;
    bool frame;
    bool cancel;
    std::vector<std::string> opened;
    BOOL redirected = FALSE;
  };
  // Only an outside link the user followed reaches the opener. A script's move away, a file, a
  // redirect, or the top document turning into about:blank or about:srcdoc are cancelled without
  // opening anything. Frames may hold blank or srcdoc documents but may not leave.
  const Nav navs[] = {
      {"navigation: a page of the program's own stays", origin + L"/repairs/new", FALSE, false, false, {}},
      {"navigation: a script's move away is cancelled", L"https://example.com/", FALSE, false, true, {}},
      {"navigation: a followed outside link goes to the opener",
       L"https://example.com/takip/ABC",
       TRUE,
       false,
       true,
       {"https://example.com/takip/ABC"}},
      {"navigation: a dropped file is refused", L"file:///C:/Users/clerk/fatura.pdf", TRUE, false, true, {}},
      {"navigation: a blank frame stays", L"about:blank", FALSE, true, false, {}},
      {"navigation: a srcdoc frame (a printed receipt) stays", L"about:srcdoc", FALSE, true, false, {}},
      {"navigation: the view's own document is never replaced by an empty one", L"about:blank", FALSE, false, true, {}},
      {"navigation: nor by a srcdoc one", L"about:srcdoc", TRUE, false, true, {}},
      {"navigation: a frame leaving the program is cancelled", L"https://example.com/", FALSE, true, true, {}},
      // WebView2 keeps a followed link's gesture through its redirects;
      // WebKit counts only the click itself.
      {"navigation: a redirect is no followed link", L"https://example.com/yonlendir", TRUE, false, true, {}, TRUE},
  };
  for (const auto& nav : navs) {
    recorded.opened.clear();
    // The cancel flag is read as soon as the event returns, so the decision must be made inside
    // the event.
    auto args = view.navigation_start(nav.uri, nav.user, nav.frame, nav.redirected);
    check(nav.name, (args->cancel != FALSE) == nav.cancel && recorded.opened == nav.opened,
          "cancel " + std::to_string(args->cancel) + ", opened " + Json(recorded.opened).dump());
  }
  // WebView2 writes an http host in lower case itself; should an address in
  // capitals still come, the view goes to it as the program writes it, and a
  // frame stays where it is rather than take the page home with it.
  struct Capitals {
    const char* name;
    bool frame;
    std::vector<std::wstring> gone_to;
  };
  const Capitals capitals[] = {
      {"navigation: the program's own origin in capitals goes to it as the program writes it",
       false,
       {origin + L"/repairs/new"}},
      {"navigation: a frame sent to the program's own origin in capitals is cancelled in place", true, {}},
  };
  for (const auto& c : capitals) {
    const std::size_t before = view.navigations.size();
    // Both cases are cancelled. The page's own navigation arrives only after the queue is pumped,
    // so new navigations are counted from `before`: one to the lower-case address for the page,
    // none for a frame.
    auto args = view.navigation_start(L"HTTP://ULMORA.LOCALHOST/repairs/new", FALSE, c.frame, FALSE);
    pump_pending();
    const std::vector<std::wstring> gone_to(view.navigations.begin() + static_cast<std::ptrdiff_t>(before),
                                            view.navigations.end());
    check(c.name, args->cancel != FALSE && gone_to == c.gone_to,
          "cancel " + std::to_string(args->cancel) + ", navigations " + show(view.navigations));
  }
  struct NewWindow {
    const char* name;
    std::wstring uri;
    std::vector<std::string> opened;
  };
  const NewWindow windows[] = {
      {"new window: an outside link goes to the opener",
       L"https://wa.me/905551112233?text=merhaba",
       {"https://wa.me/905551112233?text=merhaba"}},
      {"new window: mailto goes to the opener", L"mailto:destek@ulmora.test", {"mailto:destek@ulmora.test"}},
      {"new window: none opens on the program's own origin", origin + L"/index.html", {}},
      {"new window: another scheme is refused", L"javascript:alert(1)", {}},
  };
  for (const auto& window : windows) {
    recorded.opened.clear();
    // Every case must be handled, so WebView2 never opens a window of its own. Only an outside web
    // address or mailto reaches the opener, and a link on the app's origin opens nothing.
    auto args = view.new_window(window.uri, TRUE);
    check(window.name, args->handled && recorded.opened == window.opened,
          "handled " + std::to_string(args->handled) + ", opened " + Json(recorded.opened).dump());
  }
  for (const auto& uri : {std::wstring(L"https://example.com/reklam"), std::wstring(L"mailto:destek@ulmora.test")}) {
    recorded.opened.clear();
    // Without a user gesture even addresses the opener would take are swallowed: handled, with
    // nothing opened.
    auto args = view.new_window(uri, FALSE);
    check("new window: a script's without the user's gesture opens nothing: " + win::narrow(uri),
          args->handled && recorded.opened.empty(),
          "handled " + std::to_string(args->handled) + ", opened " + Json(recorded.opened).dump());
  }

  // --- the page's own history: the mouse's and the keyboard's back and forward ---
  struct Step {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* button;  // the release the page is handed
  };
  // XBUTTON1 and the back command map to button 3, XBUTTON2 and forward to button 4. The app
  // command and its device flags sit in the high word of lParam, where GET_APPCOMMAND_LPARAM reads
  // them.
  const Step steps[] = {
      {"history: the mouse's back button goes to the page's own history", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0,
       "button:3"},
      {"history: the mouse's forward button goes to the page's own history", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0,
       "button:4"},
      {"history: the browser's back command goes to the page's own history", WM_APPCOMMAND, 0,
       MAKELPARAM(0, FAPPCOMMAND_MOUSE | APPCOMMAND_BROWSER_BACKWARD), "button:3"},
      {"history: the browser's forward command goes to the page's own history", WM_APPCOMMAND, 0,
       MAKELPARAM(0, FAPPCOMMAND_KEY | APPCOMMAND_BROWSER_FORWARD), "button:4"},
  };
  for (const auto& step : steps) {
    view.executed.clear();
    const std::size_t navigations = view.navigations.size();
    const int reloads = view.reloads;
    // Sent straight to the real window procedure. TRUE tells the system the message was taken.
    const LRESULT handled = SendMessageW(window, step.message, step.wparam, step.lparam);
    const bool handed = view.executed.size() == 1 &&
                        win::narrow(view.executed[0]) == "window.dispatchEvent(new MouseEvent('mouseup',{" +
                                                             std::string(step.button) + ",cancelable:true}))";
    // The navigation and reload counts must not move. This proves the view's own history was left
    // alone and the page only got a synthetic mouseup.
    check(step.name, handled == TRUE && handed && view.navigations.size() == navigations && view.reloads == reloads,
          "handled " + std::to_string(handled) + ", executed " + show(view.executed));
  }
  view.executed.clear();
  // An unrelated app command must reach the page as nothing at all.
  SendMessageW(window, WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_VOLUME_UP));
  check("history: another command is left to the system", view.executed.empty(), "executed " + show(view.executed));

  // --- the bridge answers the program's own page alone ---
  {
    view.posted.clear();
    // The view's source is swapped to the two empty documents and then restored, so later sections
    // still run on the app's origin.
    const std::wstring kept = view.source;
    for (const wchar_t* empty : {L"about:blank", L"about:srcdoc"}) {
      view.source = empty;
      // A valid key and command, so the only reason for no answer is the document's address.
      view.message(call_text(11, key, "echo", {{"value", "boş"}}));
    }
    view.source = kept;
    // Pumps the queue so an answer that was queued, not posted at once, would also be caught.
    pump_pending();
    check("bridge: a document outside the program's origin gets no answer", view.posted.empty(),
          "posted " + show(view.posted));
  }

  // --- the right-click menu: what the page session allows, by WebView2's names ---
  struct Menu {
    const char* name;
    std::vector<std::wstring> offered, left;
    BOOL handled;
  };
  // Only items on a known kept list survive, and separators are trimmed to sit between kept
  // groups. For example, {other, copy, share, -, spellCheck, emoji, -, openLinkInNewTab, custom}
  // leaves {copy, -, spellCheck, emoji}. handled is TRUE only when nothing is left, so no empty
  // menu shows.
  const Menu menus[] = {
      {"menu: no history, reload, saving, printing or new windows on the page",
       {L"back", L"forward", L"reload", L"-", L"saveAs", L"print", L"createQrCode", L"-", L"inspectElement"},
       {},
       TRUE},
      {"menu: an entry a later runtime adds, and every other, never shows",
       {L"other", L"copy", L"share", L"-", L"spellCheck", L"emoji", L"-", L"openLinkInNewTab", L"custom"},
       {L"copy", L"-", L"spellCheck", L"emoji"},
       FALSE},
      {"menu: a link keeps its copy, not its new window or its saving",
       {L"openLinkInNewWindow", L"copyLinkLocation", L"-", L"saveLinkAs", L"-", L"copy"},
       {L"copyLinkLocation", L"-", L"copy"},
       FALSE},
      {"menu: an image keeps its copy, not its saving",
       {L"saveImageAs", L"copyImage", L"copyImageLocation"},
       {L"copyImage", L"copyImageLocation"},
       FALSE},
      {"menu: editing stays whole",
       {L"undo", L"redo", L"-", L"cut", L"copy", L"paste", L"pasteAndMatchStyle", L"-", L"selectAll"},
       {L"undo", L"redo", L"-", L"cut", L"copy", L"paste", L"pasteAndMatchStyle", L"-", L"selectAll"},
       FALSE},
      {"menu: nothing left, no menu", {L"back", L"forward", L"-", L"reload", L"saveAs"}, {}, TRUE},
  };
  for (const auto& menu : menus) {
    auto args = view.context_menu(menu.offered);
    check(menu.name, args->items->names == menu.left && args->handled == menu.handled,
          "left " + show(args->items->names) + ", handled " + std::to_string(args->handled));
  }

  // --- the page's process ---
  recorded.pages.clear();
  // Each failure follows a call, so both calls' page loads can be checked afterwards.
  view.message(call_text(9, key, "echo", {{"value", 1}}));
  view.process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  view.message(call_text(10, key, "echo", {{"value", 2}}));
  view.process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  // Two render process failures give a single reload: the view is brought back once, not in a
  // loop.
  check("crash: the page comes back once, not in a loop", view.reloads == 1, "reloads " + std::to_string(view.reloads));
  check("crash: every ended process ends the page's load, brought back or not",
        recorded.pages.size() == 2 && recorded.pages[0]->gone() && recorded.pages[1]->gone(),
        std::to_string(recorded.pages.size()) + " calls recorded");
  (void)window;

  // --- what a command may ask of the window ---
  std::thread zoom([&] { shell.set_zoom(1.25); });
  zoom.join();
  check("zoom: set through the view's own zoom factor",
        pump_until([&] { return !controller.zoom_factors.empty(); }) &&
            controller.zoom_factors == std::vector<double>{1.25},
        "zoom factors " + Json(controller.zoom_factors).dump());

  // Also called from another thread. After the scenario returns to the loop, run() must end with
  // 3.
  std::thread stop([&] { shell.exit(3); });
  stop.join();
}

// The program's own window over the fake; returns what run() ended with.
void check_running_window() {
  // Two workers, so the async commands can run beside one another.
  WorkerPool pool(2);
  Dispatcher dispatcher(pool);
  Recorded recorded;
  register_commands(dispatcher, recorded);
  Files files;
  auto environment = fake::make<fake::Environment>();

  WebView2Runtime runtime;
  runtime.user_data_folder = L"C:\\users\\clerk\\AppData\\Local\\app.ulmora.desktop";
  std::wstring asked_folder;
  // Records the profile folder the shell passes and hands over the single fake environment at
  // once, through the completion handler.
  runtime.create_environment = [&](PCWSTR folder, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
    asked_folder = folder;
    return done->Invoke(S_OK, environment.Get());
  };
  int missing = 0;
  // Counts how often the shell reports a missing runtime. A working run must report none.
  runtime.runtime_missing = [&] { ++missing; };
  runtime.load_icon = &any_icon;
  runtime.memory_stream = &memory_stream;

  ShellInput input;
  input.config = &kConfig;
  input.window = &kWindow;
  // The shell gets a picture of its own. The displayed icon still comes from any_icon, through
  // load_icon.
  input.icon = WindowIcon{2, 2, std::vector<std::uint8_t>(16, 0x80)};
  input.dispatcher = &dispatcher;
  // std::ref keeps the shell calling this very Files object, so the scenario can read its `asked`
  // list.
  input.serve = std::ref(files);
  auto shell = make_webview2_shell(std::move(input), {}, std::move(runtime));

  // The timer callback below is a captureless lambda turned into a TIMERPROC, so it can only reach
  // statics. `start` captures locals that outlive run(), which returns before this function does.
  static WindowShell* running = nullptr;
  static std::function<void()> start;
  running = shell.get();
  start = [&] { scenario(*running, *environment.Get(), files, recorded); };
  // The fake calls this on each navigation. A zero-delay thread timer runs once the shell's loop
  // dispatches it, after the shell's own set-up has returned.
  environment->controller->view->on_navigate = [] {
    // After the shell's own set-up has returned, inside its event loop.
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      // std::exchange clears `start` before calling it. Later navigations, such as the crash
      // reload and the capitals case, therefore do not run the scenario again.
      if (start) std::exchange(start, nullptr)();
    });
  };

  int code = -1;
  std::string error;
  try {
    // A setup failure throws out of run(). It is kept as text so the checks below still report.
    code = shell->run();
  } catch (const std::exception& e) {
    error = e.what();
  }
  check("run: the profile folder is the one given",
        asked_folder == L"C:\\users\\clerk\\AppData\\Local\\app.ulmora.desktop", win::narrow(asked_folder));
  check("run: exit(3) ends the event loop with 3", code == 3 && error.empty() && missing == 0,
        "code " + std::to_string(code) + " " + error);
  check("run: the view is closed at the end", environment->controller->closed, "not closed");
  // Waits for pool tasks before the locals they may touch go out of scope.
  pool.wait_idle();
}

// A minimal input with the window's config, the commands and the file table. It sets no icon,
// unlike check_running_window.
ShellInput input_for(Dispatcher& dispatcher, Files& files) {
  ShellInput input;
  input.config = &kConfig;
  input.window = &kWindow;
  input.dispatcher = &dispatcher;
  input.serve = std::ref(files);
  return input;
}

// A window's surroundings in a short run: the commands, the files, and one
// fake environment that the runtime hands out.
struct Rig {
  // The pool is declared before the dispatcher, so it is built first and outlives the dispatcher.
  WorkerPool pool{2};
  Dispatcher dispatcher{pool};
  Recorded recorded;
  Files files;
  fake::ComPtr<fake::Environment> environment = fake::make<fake::Environment>();

  Rig() { register_commands(dispatcher, recorded); }
  // Waits for pool tasks before members they may touch are destroyed.
  ~Rig() { pool.wait_idle(); }
  ShellInput input() { return input_for(dispatcher, files); }
  WebView2Runtime runtime() {
    WebView2Runtime runtime;
    runtime.user_data_folder = L"C:\\profile";
    // Captures `this`, so the Rig must outlive any shell made from this runtime.
    runtime.create_environment = [this](PCWSTR, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
      return done->Invoke(S_OK, environment.Get());
    };
    return runtime;
  }
};

// What a later turn of the shell's event loop runs.
std::function<void()> next_step;
WindowShell* short_run = nullptr;

void later(std::function<void()> fn, UINT delay = 0) {
  next_step = std::move(fn);
  // `delay` is in milliseconds. A thread timer with a null window reaches its callback only
  // through the shell's own message loop.
  SetTimer(nullptr, 0, delay, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (next_step) std::exchange(next_step, nullptr)();
  });
}

// Runs `shell` to its end, which a run that hangs reaches after 30 s with
// exit code 7; returns the code, or the setup error's text in `error`.
int run_short(WindowShell& shell, std::string& error) {
  short_run = &shell;
  // A watchdog: a hung run ends with 7 instead of blocking every later case.
  UINT_PTR stop = SetTimer(nullptr, 0, 30'000, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (short_run) short_run->exit(7);
  });
  int code = -1;
  try {
    code = shell.run();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // The watchdog and both globals are cleared, so nothing from this run fires in or points into
  // the next one.
  KillTimer(nullptr, stop);
  short_run = nullptr;
  next_step = nullptr;
  return code;
}

// The browser's own process ends: the view is made anew in the same window,
// and the page is asked for again.
void check_browser_exit() {
  WorkerPool pool(1);
  Dispatcher dispatcher(pool);
  Files files;
  std::vector<fake::ComPtr<fake::Environment>> made;
  WebView2Runtime runtime;
  runtime.user_data_folder = L"C:\\profile";
  // Each request makes a new fake environment. The first one's navigation schedules a browser
  // process failure; the second one's navigation ends the run with 0.
  runtime.create_environment = [&](PCWSTR, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
    auto environment = fake::make<fake::Environment>();
    const bool first = made.empty();
    // `first` is captured by value because `made` grows before the handler runs.
    environment->controller->view->on_navigate = [&made, first] {
      if (first) {
        later([&made] {
          made[0]->controller->view->process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        });
      } else {
        later([] { short_run->exit(0); });
      }
    };
    made.push_back(environment);
    return done->Invoke(S_OK, environment.Get());
  };
  auto shell = make_webview2_shell(input_for(dispatcher, files), {}, std::move(runtime));
  std::string error;
  const int code = run_short(*shell, error);
  const std::wstring start = win::widen(std::string(kAppOrigin) + "/index.html");
  // A remake needs exactly two environments. The first controller must be closed, the new view
  // must ask for the start page exactly once, and it must sit in the same parent window.
  const bool again = made.size() == 2 && made[0]->controller->closed &&
                     made[1]->controller->view->navigations == std::vector<std::wstring>{start} &&
                     made[1]->parent == made[0]->parent;
  check("crash: after the browser's process ends, the view is made anew", code == 0 && error.empty() && again,
        "code " + std::to_string(code) + " " + error + ", " + std::to_string(made.size()) + " environments");
  pool.wait_idle();
}

// The window's queue takes no more posted messages (the system's limit met
// by a flood of progress messages): answers and channel messages from other
// threads still reach the page, which would otherwise wait for ever.
void check_unposted_answers() {
  Rig rig;
  fake::WebView& view = *rig.environment->controller->view.Get();
  WebView2Runtime runtime = rig.runtime();
  std::atomic<int> refused{0};
  // Refuses every post with the error the system gives when a thread's queue is full, and counts
  // the refusals. The shell must still get answers to the page by another way.
  runtime.post_message = [&refused](HWND, UINT, WPARAM, LPARAM) {
    ++refused;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  };
  // Static so the lambda can name itself without a capture. later copies it each time, so it can
  // reschedule itself every 20 ms until both answers and the channel message have arrived.
  static std::function<void()> poll;
  poll = [&view] {
    if (view.posted.size() >= 2 && !view.executed.empty()) {
      short_run->exit(0);
    } else {
      later(poll, 20);
    }
  };
  view.on_navigate = [&view] {
    later([&view] {
      // The key is read from the newest document script, which is the one this start added.
      const std::string key = invoke_key_of(view.document_scripts.back());
      view.message(call_text(1, key, "later", {{"value", "sonra"}}));
      view.message(call_text(2, key, "stream later", {{"on", "__CHANNEL__:c0ffee.5"}}));
      poll();
    });
  };
  auto shell = make_webview2_shell(rig.input(), {}, std::move(runtime));
  std::string error;
  const int code = run_short(*shell, error);
  std::vector<std::wstring> posted = view.posted;
  // Both answers come from pool threads in either order, so they are sorted. "1 ..." then sorts
  // before "2 ...".
  std::sort(posted.begin(), posted.end());
  check("bridge: answers reach the page when the window's queue is full",
        code == 0 && refused > 0 &&
            posted == std::vector<std::wstring>{L"1 {\"ok\":\"sonra later\"}", L"2 {\"ok\":\"sent\"}"},
        "code " + std::to_string(code) + ", posted " + show(view.posted));
  check("bridge: channel messages reach the page when the window's queue is full",
        view.executed.size() == 1 &&
            win::narrow(view.executed[0]).find("__deliver(\"c0ffee.5\",0,{\"step\":2})") != std::string::npos,
        "executed " + show(view.executed));
}

// The page cannot be asked for: start-up fails as when the view cannot be
// made.
void check_failed_navigation() {
  Rig rig;
  // The fake refuses the navigation with E_ACCESSDENIED, whose HRESULT is 0x80070005. The setup
  // error must carry that value in hex.
  rig.environment->controller->view->navigate_result = E_ACCESSDENIED;
  auto shell = make_webview2_shell(rig.input(), {}, rig.runtime());
  std::string error;
  const int code = run_short(*shell, error);
  check("failure: a page that cannot be asked for ends start-up with a setup error",
        error.starts_with("the page could not be opened: 0x80070005"),
        "code " + std::to_string(code) + ", error " + error);
}

// No runtime: WebView2 says so at once or through its completion handler.
void check_missing_runtime() {
  // at_once fails the creation call itself. Otherwise the handler gets the failure with a null
  // environment. `box` says whether the missing-runtime box must show.
  struct Case {
    const char* name;
    bool at_once;
    HRESULT result;
    bool box;
  };
  const Case cases[] = {
      {"no runtime, told at once: the box, then the setup error", true, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), true},
      {"no runtime, told later: the box, then the setup error", false, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), true},
      {"another failure: a setup error without the box", false, E_ACCESSDENIED, false},
  };
  for (const auto& c : cases) {
    WorkerPool pool(1);
    Dispatcher dispatcher(pool);
    Files files;
    WebView2Runtime runtime;
    runtime.user_data_folder = L"C:\\profile";
    runtime.create_environment = [&](PCWSTR, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
      // The error comes back from the call itself, and the completion handler is never invoked.
      if (c.at_once) return c.result;
      done->Invoke(c.result, nullptr);
      return S_OK;
    };
    int boxes = 0;
    runtime.runtime_missing = [&] { ++boxes; };
    auto shell = make_webview2_shell(input_for(dispatcher, files), {}, std::move(runtime));
    // A placeholder, so a run that throws nothing reads clearly in the detail.
    std::string error = "no error";
    bool setup_error = false;
    try {
      shell->run();
    } catch (const SetupError& e) {
      setup_error = true;
      error = e.what();
    } catch (const std::exception& e) {
      error = e.what();
    }
    const bool says_missing = error.find("WebView2 runtime was not found") != std::string::npos;
    // Every case must end with a SetupError. Only the file-not-found result may show the box,
    // exactly once, and only then may the message name the missing runtime.
    check(std::string("failure: ") + c.name, setup_error && boxes == (c.box ? 1 : 0) && says_missing == c.box,
          "boxes " + std::to_string(boxes) + ", error " + error);
  }
  // The box text must begin with the missing runtime and include its download address.
  check("failure: the box says what is missing and where to get it",
        runtime_missing_text().starts_with(L"Could not find the WebView2 Runtime.") &&
            runtime_missing_text().find(L"https://developer.microsoft.com/microsoft-edge/webview2/") !=
                std::wstring::npos,
        win::narrow(runtime_missing_text()));
}

void check_numbering() {
  struct Case {
    std::string_view text;
    std::optional<std::string> number;
  };
  // A call number is digits from the first character, followed by a space. "0 x" gives "0" because
  // only the number is read here. A leading space, a letter among the digits, or no number at all
  // is refused, and so is the seventeen-digit number.
  const Case cases[] = {{"12 [1]", "12"},         {"0 x", "0"},
                        {"[1]", std::nullopt},    {" 1 [1]", std::nullopt},
                        {"1a [1]", std::nullopt}, {"12345678901234567 [1]", std::nullopt}};
  bool ok = true;
  std::string detail;
  for (const auto& c : cases) {
    auto got = split_numbered(c.text);
    // A failed split counts as "none", so both kinds of mismatch are reported the same way.
    std::optional<std::string> number = got ? std::optional(got->number) : std::nullopt;
    if (number != c.number) {
      ok = false;
      detail += std::string(c.text) + " -> " + number.value_or("none") + "; ";
    }
  }
  check("bridge: call numbers are read strictly", ok, detail);
}

}  // namespace

int main() {
  // Set before any window exists, so GetDpiForWindow and the per-DPI metrics in check_window
  // report the display's real scale.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  check_numbering();
  // The table the Linux tests run too.
  testing::run_session_cases(&check);
  check_running_window();
  check_browser_exit();
  check_failed_navigation();
  check_unposted_answers();
  check_missing_runtime();
  // The process exits 0 only if no check failed.
  return testing::check_failures() == 0 ? 0 : 1;
}
