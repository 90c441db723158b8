/*
 * Tests the command Dispatcher and its WorkerPool. Each test builds an Invocation with a command
 * name, JSON arguments and a responder taken from an Answer, hands it to dispatch, dispatch_text
 * or dispatch_reading, then reads the Answer. Sync commands are answered before dispatch returns,
 * on the calling thread, while async ones are answered from the pool, so those tests wait. Error
 * texts are compared exactly, so their wording is part of what the dispatcher must keep. The pool
 * tests check that a blocked job does not hold up others and that idle threads end and come back
 * with new work.
 */
#include "lib/dispatcher.h"

#include "../support/answer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace ulmora;
using ulmora::testing::Answer;
using ulmora::testing::Outcome;

namespace {

// Parses with the default reader options and dereferences the result unchecked, so each args
// string passed here must be valid JSON.
Invocation call(const std::string& name, const char* args, Answer& a) {
  Invocation inv;
  inv.command = name;
  inv.args = *parse_json(args).value;
  inv.responder = a.responder();
  return inv;
}

}  // namespace

class DispatcherTest : public ::testing::Test {
 protected:
  // Four workers give async commands a thread other than the test's. d is declared after pool, so
  // it is built after the pool it is given and destroyed before it.
  WorkerPool pool{4};
  Dispatcher d{pool};
  void SetUp() override {
    // secure_get echoes key, save_download reports the name and byte count, and computer_name
    // ignores its arguments. edevlet_get runs async and shows an absent session as null. fails
    // throws a CommandError whose message becomes the answer word for word.
    d.add_sync("secure_get", [](const Args& a) -> Json { return a.text("key"); });
    d.add_sync("save_download", [](const Args& a) -> Json {
      auto name = a.text("name");
      auto data = a.bytes("data");
      return name + ":" + std::to_string(data.size());
    });
    d.add_sync("computer_name", [](const Args&) -> Json { return "pc"; });
    d.add_async("edevlet_get", [](const Args& a) -> Json {
      auto url = a.text("url");
      auto session = a.optional_text("session");
      return Json{{"status", 200}, {"body", url + "|" + session.value_or("null")}};
    });
    d.add_sync("fails", [](const Args&) -> Json { throw CommandError("bad chunk count"); });
  }
};

// Names match exactly: changed case, a prefix, a trailing space and the empty name all miss. With
// no guard set, a plugin-style name is just another unknown name.
TEST_F(DispatcherTest, UnknownNamesAreNotFound) {
  for (const char* name : {"Secure_get", "secure_ge", "secure_get ", "", "plugin:x|y"}) {
    Answer a;
    d.dispatch(call(name, "{}", a));
    ASSERT_TRUE(a.done);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string("Command ") + name + " not found");
  }
}

// Errors name the first argument that failed and the command. Non-object arguments read as a
// missing key, null reads as a unit value, a repeated key is refused rather than the last one
// winning, and an element over 255 is not a u8. Keys are read in the handler's order, so
// save_download without name fails on name.
TEST_F(DispatcherTest, ArgumentErrorTexts) {
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"secure_get", "{}", "invalid args `key` for command `secure_get`: command secure_get missing required key key"},
      {"secure_get", "[]", "invalid args `key` for command `secure_get`: command secure_get missing required key key"},
      {"secure_get", R"({"key":5})",
       "invalid args `key` for command `secure_get`: invalid type: integer `5`, expected a string"},
      {"secure_get", R"({"key":null})",
       "invalid args `key` for command `secure_get`: invalid type: unit value, expected a string"},
      {"secure_get", R"({"key":"a","key":"b"})", "invalid args `key` for command `secure_get`: duplicate field `key`"},
      {"save_download", R"({"name":"a.xlsx","data":[1,256]})",
       "invalid args `data` for command `save_download`: invalid value: integer `256`, expected u8"},
      {"save_download", R"({"data":[1]})",
       "invalid args `name` for command `save_download`: command save_download missing required key name"},
      {"fails", "{}", "bad chunk count"},
  };
  for (const auto& c : cases) {
    Answer a;
    d.dispatch(call(c.command, c.args, a));
    ASSERT_TRUE(a.done) << c.args;
    EXPECT_FALSE(a.ok) << c.args;
    EXPECT_EQ(a.value, c.text);
  }
}

// The answer is complete before dispatch returns, which is why done is asserted without waiting.
TEST_F(DispatcherTest, SyncCommandsAnswerOnTheCallingThreadAndIgnoreExtraKeys) {
  Answer a;
  d.dispatch(call("computer_name", R"({"anything":[1,2]})", a));
  ASSERT_TRUE(a.done);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, "pc");
  EXPECT_EQ(a.thread, std::this_thread::get_id());
}

// An async command answers later from a pool thread; argument errors raised inside it arrive
// through the same answer after the wait.
TEST_F(DispatcherTest, AsyncCommandsAnswerFromTheWorkerPool) {
  Answer a;
  d.dispatch(call("edevlet_get", R"({"url":"/api.php"})", a));
  a.wait();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value.dump(), R"({"status":200,"body":"/api.php|null"})");
  EXPECT_NE(a.thread, std::this_thread::get_id());

  Answer b;
  d.dispatch(call("edevlet_get", R"({"url":1})", b));
  b.wait();
  EXPECT_EQ(b.value, "invalid args `url` for command `edevlet_get`: invalid type: integer `1`, expected a string");
}

// dispatch_text parses the argument text itself. Truncated JSON is refused with a prefix naming
// the command but no key, checked by rfind at position 0 as a starts-with test.
TEST_F(DispatcherTest, MalformedArgumentTextIsRefused) {
  Answer a;
  Invocation inv;
  inv.command = "secure_get";
  inv.responder = a.responder();
  d.dispatch_text(std::move(inv), "{\"key\":");
  ASSERT_TRUE(a.done);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value.get<std::string>().rfind("invalid args for command `secure_get`: ", 0), 0u) << a.value;
}

// A nesting of 100000 arrays passes the reader's depth limit and is refused with the recursion
// message, whichever handler and thread would read it. 127 nested arrays inside the outer object
// sit at the limit and are still read.
TEST_F(DispatcherTest, ArgumentTextsPastTheReadersLimitsAreRefusedNotBuilt) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* command;
    std::string args;
  } cases[] = {
      {"secure_get", "{\"key\":" + deep + ",\"x\":1}"},
      {"computer_name", "{\"a\":" + deep + "}"},
      {"edevlet_get", "{\"url\":" + deep + "}"},  // read in its task
  };
  for (const auto& c : cases) {
    Answer a;
    Invocation inv;
    inv.command = c.command;
    inv.responder = a.responder();
    d.dispatch_text(std::move(inv), c.args);
    // A single wait covers every case: the sync commands are already answered, and edevlet_get is
    // read on a pool thread.
    a.wait();
    EXPECT_FALSE(a.ok) << c.command;
    EXPECT_EQ(a.value, std::string("invalid args for command `") + c.command +
                           "`: recursion limit exceeded: arrays and objects nested too deeply");
  }
  // At the limit the arguments are read as usual.
  Answer ok;
  Invocation inv;
  inv.command = "secure_get";
  inv.responder = ok.responder();
  d.dispatch_text(std::move(inv), "{\"key\":\"k\",\"x\":" + std::string(127, '[') + std::string(127, ']') + "}");
  ok.wait();
  EXPECT_TRUE(ok.ok) << ok.value;
}

// dispatch_reading takes a reader that fills call.args. For a sync command it runs on the calling
// thread before dispatch_reading returns; for an async one it runs inside the pool task. Returning
// nullopt lets the call go on, and a string becomes the answer.
TEST_F(DispatcherTest, ATaskReadsItsOwnArgumentsAndOthersReadThemFirst) {
  struct Seen {
    std::mutex m;
    std::thread::id reader;
  };
  // The reader records its thread under a lock because for the async command it writes from a pool
  // thread while the test reads here.
  auto dispatch = [&](const char* command, Answer& a, Seen& seen) {
    Invocation inv;
    inv.command = command;
    inv.responder = a.responder();
    d.dispatch_reading(std::move(inv), [&seen](Invocation& call) -> std::optional<std::string> {
      std::lock_guard lock(seen.m);
      seen.reader = std::this_thread::get_id();
      call.args = Json{{"key", "k"}, {"url", "u"}};
      return std::nullopt;
    });
  };
  Answer task, main;
  Seen in_task, in_main;
  dispatch("edevlet_get", task, in_task);
  dispatch("secure_get", main, in_main);
  ASSERT_TRUE(main.done);
  EXPECT_EQ(in_main.reader, std::this_thread::get_id());
  EXPECT_EQ(main.value, "k");
  task.wait();
  // wait_idle after the answer makes sure the pool task has wholly finished, so in_task is not
  // still being written when read.
  pool.wait_idle();
  EXPECT_NE(in_task.reader, std::this_thread::get_id());
  EXPECT_EQ(task.value.dump(), R"({"status":200,"body":"u|null"})");

  // A reader's refusal (or failure) is the answer; unknown names are never read.
  Answer refused, thrown, unknown;
  bool read_unknown = false;
  Invocation a1, a2, a3;
  a1.command = "secure_get";
  a1.responder = refused.responder();
  d.dispatch_reading(std::move(a1), [](Invocation&) { return std::optional<std::string>("no"); });
  a2.command = "edevlet_get";
  a2.responder = thrown.responder();
  // A throwing reader becomes an invalid-args answer carrying the exception's text.
  d.dispatch_reading(std::move(a2), [](Invocation&) -> std::optional<std::string> { throw std::runtime_error("x"); });
  a3.command = "nope";
  a3.responder = unknown.responder();
  d.dispatch_reading(std::move(a3), [&](Invocation&) {
    read_unknown = true;
    return std::optional<std::string>();
  });
  // Only thrown is async and needs waiting; refused and unknown are answered on this thread.
  thrown.wait();
  EXPECT_EQ(refused.value, "no");
  EXPECT_EQ(thrown.value, "invalid args for command `edevlet_get`: x");
  EXPECT_EQ(unknown.value, "Command nope not found");
  EXPECT_FALSE(read_unknown);
}

// A channel argument is __CHANNEL__: followed by an id. Channel::send hands that id, a counter
// starting at 0 and the message to the invocation's channel_sink. A refused value gives an error
// naming the argument, and nothing reaches the sink: an empty id, a quote, a space, another prefix
// or an id of 65 characters.
TEST_F(DispatcherTest, ChannelArgumentsNameThePagesOwnId) {
  // The page's bridge names a channel by its load's mark and a number; the
  // messages go to exactly that id.
  d.add_sync("listen", [](const Args& a) -> Json {
    Channel events = a.channel("onEvent");
    events.send("first");
    events.send("second");
    return events.id();
  });
  std::vector<std::tuple<std::string, std::uint64_t, Json>> sent;
  auto listen = [&](const std::string& value) {
    Answer a;
    Invocation inv;
    inv.command = "listen";
    inv.args = Json{{"onEvent", value}};
    inv.responder = a.responder();
    inv.channel_sink = [&sent](const std::string& id, std::uint64_t index, Json message) {
      sent.emplace_back(id, index, std::move(message));
    };
    d.dispatch(std::move(inv));
    return Outcome{a.ok, a.value};
  };
  const std::string mark = "3f2a9c0e5b7d41a6880c2e19d4f7b305.1";
  EXPECT_EQ(listen("__CHANNEL__:" + mark), (Outcome{true, mark}));
  EXPECT_EQ(listen("__CHANNEL__:7"), (Outcome{true, "7"}));
  // Two messages from each of the two listen calls.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], std::make_tuple(mark, std::uint64_t{0}, Json("first")));
  EXPECT_EQ(sent[1], std::make_tuple(mark, std::uint64_t{1}, Json("second")));
  EXPECT_EQ(std::get<0>(sent[2]), "7");
  sent.clear();
  const std::vector<std::string> refused = {"__CHANNEL__:", "__CHANNEL__:a\"b", "__CHANNEL__:a b", "CHANNEL:1",
                                            "__CHANNEL__:" + std::string(65, 'a')};
  for (const std::string& bad : refused) {
    EXPECT_EQ(listen(bad),
              (Outcome{false, "invalid args `onEvent` for command `listen`: invalid channel value `" + bad + "`"}))
        << bad;
  }
  EXPECT_TRUE(sent.empty());
}

// The guard sees the invocation before the name is looked up, so a name with no handler gets the
// guard's refusal, not the not-found text; returning nullopt lets dispatch go on.
TEST_F(DispatcherTest, GuardRefusesBeforeLookup) {
  d.set_guard([](const Invocation& inv) -> std::optional<std::string> {
    if (inv.command.rfind("plugin:", 0) == 0) return "Command " + inv.command + " not allowed by ACL";
    return std::nullopt;
  });
  Answer a;
  d.dispatch(call("plugin:fs|read_file", "{}", a));
  EXPECT_EQ(a.value, "Command plugin:fs|read_file not allowed by ACL");
  Answer b;
  d.dispatch(call("computer_name", "{}", b));
  EXPECT_EQ(b.value, "pc");
}

// The second job must run while the first blocks on the condition variable. wait_idle at the end
// lets the blocked job finish before m, cv and release, which it uses, are destroyed ahead of the
// pool.
TEST(WorkerPool, StuckJobDoesNotBlockOthers) {
  WorkerPool pool(8);
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  pool.submit([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
  });
  Answer a;
  pool.submit([&] { a.responder().resolve(1); });
  a.wait();
  EXPECT_EQ(a.value, 1);
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  pool.wait_idle();
}

TEST(WorkerPool, IdleThreadsEnd) {
  // A busy stretch starts threads; once idle they end, so what they held
  // (their stacks, their allocator arenas) goes back.
  WorkerPool pool(8, std::chrono::milliseconds(1));
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  int started = 0;
  for (int i = 0; i < 8; ++i) {
    pool.submit([&] {
      std::unique_lock lock(m);
      ++started;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    });
  }
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return started == 8; });
    EXPECT_EQ(pool.threads(), 8u);
    release = true;
  }
  cv.notify_all();
  pool.wait_idle();
  pool.wait_threads_at_most(0);
  EXPECT_EQ(pool.threads(), 0u);
  // And come back when work does.
  Answer a;
  pool.submit([&] { a.responder().resolve(2); });
  a.wait();
  EXPECT_EQ(a.value, 2);
}

TEST(Args, AByteArrayReadCompactlyIsViewedWhereItLies) {
  // A workbook of megabytes is not copied once more to be written.
  Invocation inv;
  inv.command = "save_download";
  inv.args = *parse_json(R"({"data":[1,2,255]})", Dispatcher::args_read_options()).value;
  ASSERT_TRUE(inv.args["data"].is_binary());
  // Args reads the invocation itself, not a copy: after inv.args is replaced below, the same args
  // object sees the new array.
  Args args(inv);
  std::vector<std::uint8_t> decoded;
  // decoded is scratch storage for arrays that have to be decoded; the view points into the JSON
  // value when the array was stored as binary, which the data pointer comparison proves.
  auto view = args.bytes_view("data", decoded);
  EXPECT_EQ(std::vector<std::uint8_t>(view.begin(), view.end()), (std::vector<std::uint8_t>{1, 2, 255}));
  EXPECT_EQ(view.data(), inv.args["data"].get_binary().data());
  EXPECT_TRUE(decoded.empty());
  // One written out element by element is decoded as before.
  inv.args = *parse_json(R"({"data":[3,4]})").value;
  view = args.bytes_view("data", decoded);
  EXPECT_EQ(std::vector<std::uint8_t>(view.begin(), view.end()), (std::vector<std::uint8_t>{3, 4}));
}
