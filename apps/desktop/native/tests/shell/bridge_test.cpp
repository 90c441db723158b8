/*
 * Exercises the shell bridge's pure helpers and its message routing, without a window. A page
 * message flows from text through `peek_page_message` or `parse_page_message`, which sort it by
 * the start's invoke key into foreign, malformed or call. `route_page_message` then drops foreign
 * text with a reason, answers malformed text with an error, and hands calls to a `Dispatcher`.
 * `reply_text` and `numbered_reply` build what goes back to the page. The origin and navigation
 * verdicts, `CrashGuard`, `PageLives` and the history-step script are checked as plain functions
 * of their inputs.
 */
#include "shell/bridge.h"

#include "config/app_config.h"

#include "../support/answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace ulmora;
using namespace ulmora::shell;
using ulmora::testing::Answers;
using ulmora::testing::Outcome;

// The key must be 32 lowercase hex characters and must differ between two calls. The script must
// hold it in single quotes, with no placeholder left over and `desktop: true` set.
TEST(BridgeScript, CarriesThisStartsKey) {
  std::string key = new_invoke_key();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(key, new_invoke_key());
  std::string script = bridge_script(key);
  EXPECT_NE(script.find("'" + key + "'"), std::string::npos);
  EXPECT_EQ(script.find("__ULMORA_INVOKE_KEY__"), std::string::npos);
  EXPECT_NE(script.find("desktop: true"), std::string::npos);
}

// A test page script may name the key as often as it likes; a text without
// the placeholder, or one that holds the key's own text, comes back whole.
TEST(BridgeScript, KeyPutInPlaceOfEachPlaceholder) {
  // In the second case the inserted key itself contains the placeholder text, yet it is not
  // replaced again: the scan moves on past each insertion. Each of the two placeholders becomes
  // the key once, and the result is the key written twice.
  EXPECT_EQ(with_invoke_key("['__ULMORA_INVOKE_KEY__','__ULMORA_INVOKE_KEY__']", "ab12"), "['ab12','ab12']");
  EXPECT_EQ(with_invoke_key("__ULMORA_INVOKE_KEY____ULMORA_INVOKE_KEY__", "__ULMORA_INVOKE_KEY__x"),
            "__ULMORA_INVOKE_KEY__x__ULMORA_INVOKE_KEY__x");
  EXPECT_EQ(with_invoke_key("no key here", "ab12"), "no key here");
  EXPECT_EQ(own_origin_pattern(), std::string(kAppOrigin) + "/*");
}

// Only a JSON array whose first element is the string `k1` counts as this start's message.
// Anything else is foreign and is never answered. Once the key matches, a command that is not a
// string, a missing third element or an extra fourth element is malformed with the shape error.
// Args may be any JSON, `null` included, and duplicate members come back as written.
TEST(PageMessage, CallsForeignAndMalformed) {
  const std::string key = "k1";
  using Kind = PageMessage::Kind;
  struct Case {
    const char* text;
    Kind kind;
    const char* command;
    const char* args;
  } cases[] = {
      {R"(["k1","computer_name",{}])", Kind::call, "computer_name", "{}"},
      {R"(["k1","secure_get",{"key":"a","key":"b"}])", Kind::call, "secure_get", R"({"key":"a","key":"b"})"},
      {R"(["k1","x",null])", Kind::call, "x", "null"},
      {R"(["k2","computer_name",{}])", Kind::foreign, "", ""},
      {R"([1,"computer_name",{}])", Kind::foreign, "", ""},
      {R"({"key":"k1"})", Kind::foreign, "", ""},
      // Cut short after the command: the page waits, so it is answered.
      {R"(["k1","computer_name",{})", Kind::malformed, "computer_name", ""},
      {R"("k1")", Kind::foreign, "", ""},
      {R"(["k1",5,{}])", Kind::malformed, "", ""},
      {R"(["k1","computer_name"])", Kind::malformed, "", ""},
      {R"(["k1","computer_name",{},1])", Kind::malformed, "", ""},
  };
  for (const auto& c : cases) {
    PageMessage m = parse_page_message(c.text, key);
    EXPECT_EQ(m.kind, c.kind) << c.text;
    if (c.kind == Kind::call) {
      EXPECT_EQ(m.command, c.command) << c.text;
      EXPECT_EQ(m.args.dump(), c.args) << c.text;
    }
    // An empty `command` in a case stands for the shape error. A named one stands for the
    // invalid-args error, whose text must start with that command's name.
    if (c.kind == Kind::malformed && *c.command == '\0') {
      EXPECT_EQ(m.error, "invalid message: expected [key, command, arguments]");
    }
    if (c.kind == Kind::malformed && *c.command != '\0') {
      EXPECT_EQ(m.command, c.command);
      EXPECT_EQ(m.error.rfind(std::string("invalid args for command `") + c.command + "`: ", 0), 0u) << m.error;
    }
  }
}

TEST(Reply, EnvelopeKeepsTextsAndSurvivesBadBytes) {
  EXPECT_EQ(reply_text(true, nullptr), R"({"ok":null})");
  EXPECT_EQ(reply_text(true, Json{{"status", 200}, {"body", "ş"}}), R"({"ok":{"status":200,"body":"ş"}})");
  EXPECT_EQ(reply_text(false, "Yazıcı bulunamadı."), R"({"err":"Yazıcı bulunamadı."})");
  EXPECT_EQ(reply_text(true, std::string("a\xff")), "{\"ok\":\"a\xEF\xBF\xBD\"}");
  EXPECT_EQ(channel_script("5f0c.3", 7, Json{{"event", "Finished"}}),
            R"(window.__ULMORA__&&window.__ULMORA__.__deliver("5f0c.3",7,{"event":"Finished"}))");
}

// The origin lowercases the scheme and host, keeps an explicit port, and drops the user info,
// path, query and fragment. Addresses with no host (about, data, file, empty) give the string
// "null".
TEST(Origin, OfAddresses) {
  struct Case {
    const char* uri;
    const char* origin;
  } cases[] = {
      {"ulmora://localhost/index.html", "ulmora://localhost"},
      {"ulmora://localhost", "ulmora://localhost"},
      {"ULMORA://LocalHost/x?y#z", "ulmora://localhost"},
      {"https://user:pw@api.ulmora.app:8443/v1", "https://api.ulmora.app:8443"},
      {"about:blank", "null"},
      {"data:text/html,hi", "null"},
      {"", "null"},
      {"file:///etc/passwd", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_of(c.uri), c.origin) << c.uri;
}

// `frame` defaults to the view. The cases show the rules. A new window is refused for the
// program's own origin and for about pages. `about:blank` and `about:srcdoc` are refused in the
// view but allowed in frames, while `about:config` is refused everywhere. A `blob:` is allowed
// only for the program's own origin. An outside http(s), mailto or tel address is opened
// externally only when it is a link or a new window, and otherwise refused. file, javascript, data
// and ftp are always refused. The own origin in other capitals goes home in the view, is refused
// in an inner frame, and is left to `decide_answer` while the frame is unknown. The host is
// compared whole, so `localhost.evil.example` does not count as the own origin.
TEST(Navigation, TheViewNeverLeavesItsOrigin) {
  struct Case {
    const char* uri;
    bool new_window;
    bool link;
    Navigation verdict;
    Frame frame = Frame::view;
  } cases[] = {
      {"ulmora://localhost/index.html", false, false, Navigation::allow},
      {"ulmora://localhost/repairs/new", false, true, Navigation::allow},
      {"ulmora://localhost/repairs/new", true, true, Navigation::refuse},
      // An empty document only in a frame inside the page (a receipt printed from
      // one), never in place of the program's page, whose bridge it would keep.
      {"about:blank", false, false, Navigation::refuse},
      {"about:srcdoc", false, false, Navigation::refuse},
      {"About:Blank", false, true, Navigation::refuse},
      {"about:blank", false, false, Navigation::allow, Frame::inner},
      {"about:blank", false, false, Navigation::allow, Frame::unknown},
      {"about:srcdoc", false, false, Navigation::allow, Frame::unknown},
      {"about:blank", true, true, Navigation::refuse, Frame::unknown},
      {"about:config", false, false, Navigation::refuse},
      {"about:config", false, false, Navigation::refuse, Frame::inner},
      {"blob:ulmora://localhost/1234-5678", false, false, Navigation::allow},
      {"blob:https://evil.example/1234", false, false, Navigation::refuse},
      // The program's own origin written in capitals is still its own, as URLs define
      // them, but the view goes to it as the program writes it.
      {"ULMORA://LOCALHOST/", false, false, Navigation::go_home},
      {"Ulmora://localhost/repairs/new", false, true, Navigation::go_home},
      {"ulmora://LocalHost", false, false, Navigation::go_home},
      {"ULMORA://LOCALHOST/", true, true, Navigation::refuse},
      // A frame's goes nowhere: going home would reload the page under it. One whose
      // frame is not said yet goes on to its answer (decide_answer).
      {"ULMORA://LOCALHOST/repairs/new", false, false, Navigation::refuse, Frame::inner},
      {"Ulmora://localhost/", false, true, Navigation::refuse, Frame::inner},
      {"ULMORA://LOCALHOST/repairs/new", false, false, Navigation::allow, Frame::unknown},
      {"ULMORA://LOCALHOST/", true, true, Navigation::refuse, Frame::unknown},
      {"ulmora://localhost/receipt", false, false, Navigation::allow, Frame::inner},
      {"about:srcdoc", false, false, Navigation::allow, Frame::inner},
      {"https://takip.ulmora.app/AB12", false, false, Navigation::refuse, Frame::inner},
      {"https://takip.ulmora.app/AB12", false, false, Navigation::refuse, Frame::unknown},
      {"https://takip.ulmora.app/AB12", false, true, Navigation::open_externally, Frame::inner},
      {"blob:ULMORA://LOCALHOST/1234-5678", false, false, Navigation::allow},
      {"ulmora://other/index.html", false, false, Navigation::refuse},
      {"ulmora://localhost.evil.example/", false, true, Navigation::refuse},
      // A dropped file or a script's redirect never navigates the view.
      {"file:///home/clerk/Belgeler/fatura.pdf", false, false, Navigation::refuse},
      {"file:///home/clerk/x.html", false, true, Navigation::refuse},
      {"https://takip.ulmora.app/AB12", false, false, Navigation::refuse},
      {"javascript:alert(1)", false, true, Navigation::refuse},
      {"data:text/html,<p>", false, true, Navigation::refuse},
      // Links that leave go to the system through the opener.
      {"https://takip.ulmora.app/AB12", false, true, Navigation::open_externally},
      {"https://wa.me/905321234567?text=Merhaba", true, false, Navigation::open_externally},
      {"http://ulmora.app/", true, true, Navigation::open_externally},
      {"mailto:destek@ulmora.app", false, true, Navigation::open_externally},
      {"tel:+905321234567", false, true, Navigation::open_externally},
      {"ftp://files.example/", false, true, Navigation::refuse},
  };
  // A failure prints all four inputs, with the frame as its integer value.
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.new_window, c.link, c.frame), c.verdict)
        << c.uri << " new_window=" << c.new_window << " link=" << c.link << " frame=" << static_cast<int>(c.frame);
  }
}

// Once the frame is known, an address that is the program's origin in other capitals goes home in
// the view and is refused in a frame. An exactly written own address, `about:blank` and an
// own-origin blob stay allowed.
TEST(Navigation, AnAnswerWhoseFrameIsSaidNowGoesHomeOnlyInTheView) {
  struct Case {
    const char* uri;
    bool view;
    Navigation verdict;
  } cases[] = {
      {"ULMORA://LOCALHOST/repairs/new", true, Navigation::go_home},
      {"ulmora://LocalHost", true, Navigation::go_home},
      {"ULMORA://LOCALHOST/repairs/new", false, Navigation::refuse},
      {"Ulmora://localhost/", false, Navigation::refuse},
      // What was let through for any frame is shown.
      {"ulmora://localhost/index.html", true, Navigation::allow},
      {"ulmora://localhost/receipt", false, Navigation::allow},
      {"about:blank", false, Navigation::allow},
      {"blob:ulmora://localhost/1234-5678", false, Navigation::allow},
  };
  for (const auto& c : cases) EXPECT_EQ(decide_answer(c.uri, c.view), c.verdict) << c.uri << " view=" << c.view;
}

// Only an inner frame may step through history; the view and a frame not yet identified may not.
TEST(Navigation, AStepThroughTheHistoryLoadsNoDocumentOfTheView) {
  EXPECT_FALSE(allow_traversal(Frame::view));
  EXPECT_FALSE(allow_traversal(Frame::unknown));
  EXPECT_TRUE(allow_traversal(Frame::inner));
}

// `true` gives mouse button 3 and `false` gives button 4, the DOM's back and forward buttons. The
// event is cancelable, so the page can handle the release as its own.
TEST(HistoryStep, TheButtonReachesThePageAsItsOwnRelease) {
  EXPECT_EQ(history_step_script(true), "window.dispatchEvent(new MouseEvent('mouseup',{button:3,cancelable:true}))");
  EXPECT_EQ(history_step_script(false), "window.dispatchEvent(new MouseEvent('mouseup',{button:4,cancelable:true}))");
}

// Only the scheme and host are rewritten in lowercase, and any user info is dropped. The path's
// case, the query, the fragment and percent escapes are left as written.
TEST(Navigation, HomeAddressWritesTheProgramsOriginAsItsOwn) {
  struct Case {
    const char* uri;
    const char* home;
  } cases[] = {
      {"ULMORA://LOCALHOST/", "ulmora://localhost/"},
      {"Ulmora://LocalHost/repairs/new?tab=2#top", "ulmora://localhost/repairs/new?tab=2#top"},
      {"ULMORA://LOCALHOST?q=%C5%9F", "ulmora://localhost?q=%C5%9F"},
      {"ULMORA://LOCALHOST", "ulmora://localhost"},
      {"ulmora://someone@LOCALHOST/index.html", "ulmora://localhost/index.html"},
      {"ulmora://localhost/REPAIRS", "ulmora://localhost/REPAIRS"},
  };
  for (const auto& c : cases) EXPECT_EQ(home_address(c.uri), c.home) << c.uri;
}

TEST(PageMessage, EveryCallWithThisStartsKeyIsReadWhateverItsArgumentsHold) {
  const std::string key = "k1";
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  struct Case {
    std::string text;
    PageMessage::Kind kind;
    std::string args_or_error;  // args as JSON, or the start of the error
  } cases[] = {
      // JSON.stringify writes a lone surrogate as an escape; it reads as U+FFFD.
      {R"(["k1","secure_set",{"key":"k","value":"etiket \ud83d"}])", PageMessage::Kind::call,
       "{\"key\":\"k\",\"value\":\"etiket \xEF\xBF\xBD\"}"},
      {R"(["k1","print_raw",{"target":{"kind":"system","name":"\udc00"},"data":""}])", PageMessage::Kind::call,
       "{\"target\":{\"kind\":\"system\",\"name\":\"\xEF\xBF\xBD\"},\"data\":\"\"}"},
      {R"(["k1","secure_get",{"key":"a\u0000b"}])", PageMessage::Kind::call, R"({"key":"a\u0000b"})"},
      {"[\"k1\",\"computer_name\",{\"a\":" + deep + ",\"b\":1}]", PageMessage::Kind::malformed,
       "invalid args for command `computer_name`: recursion limit exceeded"},
      {"[\"k1\",\"computer_name\",{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}]",
       PageMessage::Kind::call, "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}"},
      {R"(["k1","computer_name",{"a":nul}])", PageMessage::Kind::malformed,
       "invalid args for command `computer_name`: parse error at line 1, column 31: syntax error"},
      // Without this start's key nothing is read further.
      {"[\"k2\",\"computer_name\",{\"a\":" + deep + "}]", PageMessage::Kind::foreign, ""},
      {R"(["\ud800","computer_name",{}])", PageMessage::Kind::foreign, ""},
  };
  for (const auto& c : cases) {
    PageMessage m = parse_page_message(c.text, key);
    EXPECT_EQ(m.kind, c.kind) << c.text.substr(0, 80);
    if (c.kind == PageMessage::Kind::call) {
      EXPECT_EQ(m.args.dump(), c.args_or_error);
    }
    if (c.kind == PageMessage::Kind::malformed) {
      EXPECT_EQ(m.error.rfind(c.args_or_error, 0), 0u) << m.error;
    }
  }
}

// Only the key and the command are read; `args` stays empty, and whatever follows the command may
// be cut short or nested without limit. A command that is not a string, is missing, or is cut
// inside its text is malformed. A different key, or a top level that is not an array, is foreign.
TEST(PageMessage, PeekReadsTheKeyAndCommandOnly) {
  struct Case {
    std::string text;
    PageMessage::Kind kind;
    const char* command;
  } cases[] = {
      // What follows the command is not looked at, broken or not.
      {R"(["k1","save_download",{"name":"a","data":[1,2,)", PageMessage::Kind::call, "save_download"},
      {R"(["k1","save_download",)" + std::string(100000, '['), PageMessage::Kind::call, "save_download"},
      {R"(["k1","computer_name"])", PageMessage::Kind::call, "computer_name"},
      {R"(["k1",7,{}])", PageMessage::Kind::malformed, ""},
      {R"(["k1"])", PageMessage::Kind::malformed, ""},
      {R"(["k1","save_)", PageMessage::Kind::malformed, ""},
      {R"(["k0","save_download",{}])", PageMessage::Kind::foreign, ""},
      {R"({"k1":"save_download"})", PageMessage::Kind::foreign, ""},
  };
  for (const auto& c : cases) {
    PageMessage m = peek_page_message(c.text, "k1");
    EXPECT_EQ(m.kind, c.kind) << c.text.substr(0, 60);
    if (c.kind == PageMessage::Kind::call) {
      EXPECT_EQ(m.command, c.command);
      EXPECT_TRUE(m.args.empty());
    }
  }
}

// `save_download` is async and must run on a pool thread; `computer_name` is sync.
// `wait_for_count(4)` waits for all four answers, and `wait_idle` makes sure the pool has finished
// before `task_thread` is read. The two malformed answers are expected at indexes 0 and 1, while
// the two call results are searched for, since their order is not fixed.
TEST(RoutePageMessage, ForeignDroppedMalformedAnsweredCallsDispatched) {
  WorkerPool pool(2);
  Dispatcher dispatcher(pool);
  std::thread::id task_thread;
  dispatcher.add_sync("computer_name", [](const Args&) -> Json { return "pc"; });
  dispatcher.add_async("save_download", [&](const Args& a) -> Json {
    task_thread = std::this_thread::get_id();
    return a.text("name") + ":" + std::to_string(a.bytes("data").size());
  });
  Answers answers;
  auto route = [&](std::string text) {
    Invocation call;
    call.responder = answers.responder();
    return route_page_message(std::move(text), "k1", dispatcher, std::move(call));
  };
  // Builds `data` as 100000 comma-separated numbers from 0 to 255, then turns the trailing comma
  // into `]` to close the array.
  std::string big = R"(["k1","save_download",{"name":"a.xlsx","data":[)";
  for (int i = 0; i < 100000; ++i) big += std::to_string(i % 256) + ",";
  big.back() = ']';
  big += "}]";

  Routed foreign = route(R"(["k0","computer_name",{}])");
  EXPECT_TRUE(foreign.dropped);
  EXPECT_EQ(route(R"(["k1",1,{}])").command, "");
  EXPECT_EQ(route(R"(["k1","computer_name",{"a":nul}])").command, "computer_name");
  Routed saved = route(big);
  EXPECT_FALSE(saved.dropped);
  EXPECT_EQ(saved.command, "save_download");
  route(R"(["k1","computer_name",{}])");
  answers.wait_for_count(4);
  pool.wait_idle();
  std::lock_guard lock(answers.m);
  ASSERT_EQ(answers.got.size(), 4u);
  EXPECT_EQ(answers.got[0], (Outcome{false, "invalid message: expected [key, command, arguments]"}));
  EXPECT_EQ(answers.got[1].value.get<std::string>().rfind("invalid args for command `computer_name`: ", 0), 0u);
  // The save is read and run on the pool; the calls around it answer as usual.
  EXPECT_NE(std::find(answers.got.begin(), answers.got.end(), Outcome{true, "pc"}), answers.got.end());
  EXPECT_NE(std::find(answers.got.begin(), answers.got.end(), Outcome{true, "a.xlsx:100000"}), answers.got.end());
  EXPECT_NE(task_thread, std::this_thread::get_id());
}

// The reason depends on how far the text could be read. If a first element was read whole and is
// not `k1`, or is not a string, the reason is the other key, even when the text breaks later. If
// the text breaks or is not JSON before the key is read, it is unreadable. If the top level is not
// an array, or the array is empty, the reason is the shape. Any answer fails the test, since
// dropped messages are never answered.
TEST(RoutePageMessage, ADroppedMessageSaysWhyAsItIs) {
  WorkerPool pool(1);
  Dispatcher dispatcher(pool);
  const std::string other_key = "without this start's invoke key";
  const std::string unreadable = "that is not readable JSON text";
  const std::string shape = "that is not of the form [key, command, arguments]";
  struct Case {
    std::string text;
    // `why` refers to one of the three strings above, which outlive the array.
    const std::string& why;
  } cases[] = {
      {R"(["k0","computer_name",{}])", other_key},
      {R"([1,"computer_name",{}])", other_key},
      {R"(["k0",)", other_key},  // the key was read whole before the text broke
      // WebKit cuts a message's text at a raw lone surrogate: one that began
      // with it arrives empty, one inside the key arrives cut in the key.
      {"", unreadable},
      {R"(["k)", unreadable},
      {R"([["k1")", unreadable},
      {"not json", unreadable},
      {R"({"key":"k1"})", shape},
      {"[]", shape},
      {R"("k1")", shape},
  };
  for (const auto& c : cases) {
    Invocation call;
    call.responder = Responder([&c](bool, Json) { ADD_FAILURE() << "answered " << c.text; });
    Routed routed = route_page_message(c.text, "k1", dispatcher, std::move(call));
    EXPECT_TRUE(routed.dropped) << c.text;
    EXPECT_EQ(routed.why, c.why) << c.text;
  }
}

// A crash is brought back only if more than 10 seconds have passed since the previous crash,
// whether or not that crash was brought back. At +19s only 9s have passed since +10s, so it is
// refused. At +29s+1ms, 10s and 1ms have passed since +19s, so it is brought back.
TEST(CrashGuard, BringsThePageBackButNotInALoop) {
  using namespace std::chrono_literals;
  CrashGuard guard;
  const auto start = CrashGuard::Clock::time_point{} + 1h;
  EXPECT_TRUE(guard.bring_back(start));
  EXPECT_FALSE(guard.bring_back(start + 10s));  // at once again: left as it is
  EXPECT_FALSE(guard.bring_back(start + 19s));  // each crash counts from the one before
  EXPECT_TRUE(guard.bring_back(start + 29s + 1ms));
}

// Anyone holding the old life sees `gone()` become true once `next()` starts a new one, and
// `current()` is then a different object.
TEST(PageLives, ANewLoadEndsTheOneBefore) {
  PageLives pages;
  std::shared_ptr<const PageLife> first = pages.current();
  EXPECT_FALSE(first->gone());
  pages.next();
  EXPECT_TRUE(first->gone());
  EXPECT_FALSE(pages.current()->gone());
  EXPECT_NE(pages.current(), first);
}

// A message is accepted only when it starts with decimal digits followed by one space; the rest,
// possibly empty, is the message. A leading space, a sign, a letter inside the number, or 17
// digits are all rejected. `numbered_reply` puts the number and a space in front of the
// `reply_text` envelope.
TEST(Numbered, CallNumbersAreReadStrictlyAndAnswersCarryThem) {
  struct Case {
    std::string_view text;
    std::optional<std::string> number;
    std::string_view message;
  } cases[] = {{"12 [1]", "12", "[1]"},
               {"0 x", "0", "x"},
               {"7 ", "7", ""},
               {"[1]", std::nullopt, ""},
               {" 1 [1]", std::nullopt, ""},
               {"1a [1]", std::nullopt, ""},
               {"-1 [1]", std::nullopt, ""},
               {"12345678901234567 [1]", std::nullopt, ""}};
  for (const auto& c : cases) {
    auto got = split_numbered(c.text);
    EXPECT_EQ(got ? std::optional(got->number) : std::nullopt, c.number) << c.text;
    if (got) EXPECT_EQ(got->message, c.message) << c.text;
  }
  EXPECT_EQ(numbered_reply("12", true, Json::array({1, "iki"})), R"(12 {"ok":[1,"iki"]})");
  EXPECT_EQ(numbered_reply("3", false, "Command nope not found"), R"(3 {"err":"Command nope not found"})");
}
