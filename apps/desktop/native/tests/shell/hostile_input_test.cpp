// Hostile inputs as the page sends them: each message is the text the
// page's bridge writes with JSON.stringify, taken through the same route as
// in the window (the bridge's message reader, then the dispatcher and the
// program's own commands), and every one must be answered with a value or a
// plain text, never dropped, never a crash.
#include "app/computer_name.h"
#include "downloads/commands.h"
#include "edevlet/commands.h"
#include "printer/commands.h"
#include "secure/commands.h"
#include "shell/bridge.h"

#include "../secure/memory_store.h"
#include "../support/answer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ulmora;
using namespace ulmora::shell;
using ulmora::testing::Answer;
using ulmora::testing::Outcome;
namespace fs = std::filesystem;

namespace {

// 32 lowercase hex characters, the form `new_invoke_key` produces.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
// The tail of the invalid-args text expected for arguments nested too deeply.
constexpr const char* kTooDeep = "recursion limit exceeded: arrays and objects nested too deeply";
// The UTF-8 bytes of U+FFFD.
const std::string kReplacement = "\xEF\xBF\xBD";

// Gives the downloads commands a fixed folder: `locate` always answers with the path it was built
// with.
class Folder final : public downloads::DownloadsFolder {
 public:
  explicit Folder(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> locate() override { return path_; }

 private:
  std::string path_;
};

Outcome ok(Json v) { return {true, std::move(v)}; }
Outcome err(std::string text) { return {false, Json(std::move(text))}; }

// Registers all of the program's commands on a four-thread pool. The secure commands use a
// `MemoryStore`, so tests can check `store->log`, and downloads go to a fresh temporary directory.
class HostileInput : public ::testing::Test {
 protected:
  WorkerPool pool{4};
  Dispatcher dispatcher{pool};
  std::shared_ptr<secure::testing::MemoryStore> store = std::make_shared<secure::testing::MemoryStore>();
  fs::path downloads;

  void SetUp() override {
    // `mkdtemp` overwrites the `XXXXXX` in place, so the template must be a writable array, not a
    // string literal.
    char tmpl[] = "/tmp/ulmora-hostile.XXXXXX";
    downloads = mkdtemp(tmpl);
    register_computer_name_command(dispatcher);
    register_secure_commands(dispatcher, store);
    register_downloads_commands(dispatcher, std::make_shared<Folder>(downloads.string()));
    register_printer_commands(dispatcher);
    register_edevlet_commands(dispatcher);
  }
  void TearDown() override {
    // Waits for the pool to go idle before removing the folder, so no async save is still writing
    // into it.
    pool.wait_idle();
    fs::remove_all(downloads);
  }

  // One message of the page, [key, command, args] with `args` as written by
  // JSON.stringify, and its answer.
  Outcome send(const std::string& command, const std::string& args) {
    auto answer = std::make_shared<Answer>();
    Invocation call;
    call.responder = ulmora::testing::keeping_responder(answer);
    // `command` and `args` are spliced in unescaped, so `args` must already be JSON text, exactly
    // as the page would write it.
    std::string text = std::string("[\"") + kKey + "\",\"" + command + "\"," + args + "]";
    Routed routed = route_page_message(std::move(text), kKey, dispatcher, std::move(call));
    EXPECT_FALSE(routed.dropped) << command << " " << args.substr(0, 60);
    // However busy the machine, an answer comes; the wait has no deadline.
    answer->wait();
    return answer->outcome();
  }
};

// `nested(2)` is `[[]]`: `depth` opening brackets followed by as many closing ones.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Every command refuses 100000 levels, whatever its fields, before it runs: the empty store log
// and the empty folder show that nothing was read or written. A megabyte of unclosed brackets hits
// the same limit rather than a parse error. An unknown command answers "not found" instead, so the
// command is looked up before its args are read.
TEST_F(HostileInput, DeepNestingIsRefusedWithTheInvalidArgsText) {
  const std::string deep = nested(100000);
  const std::string target = R"({"kind":"network","host":"127.0.41.3"})";
  struct Case {
    const char* command;
    std::string args;
  } cases[] = {
      {"computer_name", "{\"a\":" + deep + ",\"b\":1}"},
      {"secure_get", "{\"key\":" + deep + "}"},
      {"secure_set", "{\"key\":\"k\",\"value\":\"v\",\"x\":" + deep + "}"},
      {"list_printers", "{\"a\":" + deep + "}"},
      {"save_download", "{\"name\":\"a.xlsx\",\"data\":" + deep + "}"},
      {"print_raw", "{\"target\":" + target + ",\"data\":\"x\",\"z\":" + deep + "}"},
      {"printer_status", "{\"target\":" + deep + "}"},
      {"edevlet_get", "{\"url\":\"u\",\"session\":" + deep + "}"},
      {"secure_get", "{\"key\":" + std::string(1 << 20, '[')},  // and never closed
      {"computer_name", deep},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(send(c.command, c.args), err(std::string("invalid args for command `") + c.command + "`: " + kTooDeep))
        << c.command;
  }
  EXPECT_EQ(send("nope", deep), err("Command nope not found"));
  EXPECT_TRUE(store->log.empty());
  EXPECT_TRUE(fs::is_empty(downloads));
  // At the limit, arguments are read as usual.
  EXPECT_TRUE(send("computer_name", "{\"a\":" + nested(127) + "}").ok);
  EXPECT_EQ(send("secure_get", "{\"key\":\"k\",\"x\":" + nested(127) + "}"), ok(nullptr));
}

TEST_F(HostileInput, LoneSurrogatesReadAsReplacementCharacters) {
  // A label cut in the middle of an emoji: JSON.stringify writes the half
  // that is left as an escape.
  EXPECT_EQ(send("secure_set", R"({"key":"etiket","value":"Ekran \ud83d"})"), ok(nullptr));
  EXPECT_EQ(send("secure_get", R"({"key":"etiket"})"), ok("Ekran " + kReplacement));
  // Keys that differ only in a lone surrogate would name one entry.
  const std::string unreadable_key = "credential store: the key holds U+FFFD, which any unreadable character reads as";
  // A key is refused if it holds U+FFFD at all, written literally or produced from a surrogate,
  // because otherwise different surrogates would name the same entry. Values may hold it.
  EXPECT_EQ(send("secure_set", R"({"key":"a\udc00","value":"\ud83d\ude00"})"), err(unreadable_key));
  EXPECT_EQ(send("secure_get", R"({"key":"a\ud800"})"), err(unreadable_key));
  EXPECT_EQ(send("secure_delete", R"({"key":"\ud800"})"), err(unreadable_key));
  EXPECT_EQ(send("secure_get", R"({"key":"a\ufffd"})"), err(unreadable_key));
  EXPECT_TRUE(send("computer_name", R"({"x":"\ud800"})").ok);
  EXPECT_EQ(send("edevlet_get", R"({"url":"https://\ud800","session":"\udfff"})"), err("url_not_allowed"));
  // Only the start of the text is compared, since the rest of the connection failure comes from
  // the system.
  EXPECT_EQ(send("print_raw", R"({"target":{"kind":"network","host":"127.0.41.3"},"data":"\ud800"})")
                .value.get<std::string>()
                .rfind("Yazıcıya bağlanılamadı (127.0.41.3): ", 0),
            0u);
  EXPECT_EQ(send("printer_status", R"({"target":{"kind":"\ud800","host":"x"}})"),
            err("invalid args `target` for command `printer_status`: unknown variant `" + kReplacement +
                "`, expected `system` or `network`"));
  // The saved file's name keeps the replacement character, and the answer is its full path.
  Outcome saved = send("save_download", R"({"name":"rapor-\ud83d.xlsx","data":[80,75]})");
  ASSERT_TRUE(saved.ok) << saved;
  EXPECT_EQ(saved.value, (downloads / ("rapor-" + kReplacement + ".xlsx")).string());
}

TEST_F(HostileInput, NulIsRefusedOrShownWholeNeverCut) {
  store->put("a", "1");
  store->put("a#0", "a's value");
  const std::string nul_key = "credential store: the key holds U+0000, which would cut its name short";
  EXPECT_EQ(send("secure_get", R"({"key":"a\u0000b"})"), err(nul_key));
  EXPECT_EQ(send("secure_set", R"({"key":"a\u0000b","value":"x"})"), err(nul_key));
  EXPECT_EQ(send("secure_delete", R"({"key":"a\u0000"})"), err(nul_key));
  EXPECT_EQ(send("secure_get", R"({"key":"a"})"), ok("a's value"));
  EXPECT_EQ(send("print_raw", R"({"target":{"kind":"network","host":"127.0.41.3\u0000.evil"},"data":"x"})"),
            err("Yazıcı adresi geçersiz: 127.0.41.3\\u0000.evil"));
  EXPECT_EQ(send("printer_status", R"({"target":{"kind":"network","host":"a\u0000b"}})"),
            ok("Yazıcı adresi bulunamadı: a\\u0000b"));
  EXPECT_EQ(send("print_raw", R"({"target":{"kind":"system","name":"Zebra\u0000-2"},"data":"x"})"),
            err(R"(invalid args `target` for command `print_raw`: invalid value: string "Zebra\u0000-2", expected a )"
                "printer name without NUL"));
  EXPECT_EQ(send("save_download", R"({"name":"a\u0000b.xlsx","data":[1]})"), err("bad_name"));
  EXPECT_EQ(send("edevlet_get", R"({"url":"https://m\u0000","session":null})"), err("url_not_allowed"));
  EXPECT_TRUE(fs::is_empty(downloads));
}

// A key ending in `#` and digits is refused for all three commands, leading zeros included
// (`#007`). The 3000-byte value of `c` stays readable after each refusal. `c#`, with no digits, is
// a key of its own and leaves `c` untouched.
TEST_F(HostileInput, ChunkLikeKeysNeverTouchAnotherKeysChunks) {
  const std::string chunk_key =
      "credential store: the key ends in \"#\" and digits, which names a chunk of another key";
  std::string long_value(3000, 'v');
  EXPECT_EQ(send("secure_set", R"({"key":"c","value":")" + long_value + "\"}"), ok(nullptr));
  struct Case {
    const char* command;
    const char* args;
  } cases[] = {
      {"secure_set", R"({"key":"c#0","value":"overwritten"})"},
      {"secure_set", R"({"key":"c#2","value":"overwritten"})"},
      {"secure_get", R"({"key":"c#1"})"},
      {"secure_delete", R"({"key":"c#0"})"},
      {"secure_delete", R"({"key":"c#007"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(send(c.command, c.args), err(chunk_key)) << c.args;
  EXPECT_EQ(send("secure_get", R"({"key":"c"})"), ok(long_value));
  EXPECT_EQ(send("secure_set", R"({"key":"c#","value":"own"})"), ok(nullptr));
  EXPECT_EQ(send("secure_get", R"({"key":"c#"})"), ok("own"));
  EXPECT_EQ(send("secure_get", R"({"key":"c"})"), ok(long_value));
}
