#include "shell/bridge.h"

#include <gtest/gtest.h>

using namespace ulmora;
using namespace ulmora::shell;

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
      {R"(["k1","computer_name",{})", Kind::foreign, "", ""},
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
    if (c.kind == Kind::malformed) {
      EXPECT_EQ(m.error, "invalid message: expected [key, command, arguments]");
    }
  }
}

TEST(Reply, EnvelopeKeepsTextsAndSurvivesBadBytes) {
  EXPECT_EQ(reply_text(true, nullptr), R"({"ok":null})");
  EXPECT_EQ(reply_text(true, Json{{"status", 200}, {"body", "ş"}}), R"({"ok":{"status":200,"body":"ş"}})");
  EXPECT_EQ(reply_text(false, "Yazıcı bulunamadı."), R"({"err":"Yazıcı bulunamadı."})");
  EXPECT_EQ(reply_text(true, std::string("a\xff")), "{\"ok\":\"a\xEF\xBF\xBD\"}");
  EXPECT_EQ(channel_script(3, 7, Json{{"event", "Finished"}}),
            R"(window.__ULMORA__&&window.__ULMORA__.__deliver(3,7,{"event":"Finished"}))");
}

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

TEST(Navigation, TheViewNeverLeavesItsOrigin) {
  struct Case {
    const char* uri;
    bool new_window;
    bool link;
    Navigation verdict;
  } cases[] = {
      {"ulmora://localhost/index.html", false, false, Navigation::allow},
      {"ulmora://localhost/repairs/new", false, true, Navigation::allow},
      {"ulmora://localhost/repairs/new", true, true, Navigation::refuse},
      {"about:blank", false, false, Navigation::allow},
      {"about:srcdoc", false, false, Navigation::allow},
      {"about:config", false, false, Navigation::refuse},
      {"blob:ulmora://localhost/1234-5678", false, false, Navigation::allow},
      {"blob:https://evil.example/1234", false, false, Navigation::refuse},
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
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.new_window, c.link), c.verdict)
        << c.uri << " new_window=" << c.new_window << " link=" << c.link;
  }
}
