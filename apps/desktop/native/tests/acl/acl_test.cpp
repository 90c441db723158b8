/*
 * Tests of the permission layer. They cover the glob matcher, the permission table compiled into
 * the program, resolution of permission files into tables, the Authority that checks each
 * invocation's command, window and origin against the table, the URL scope of the opener command,
 * and the dispatcher guard that refuses a command before its handler runs. granted_keys builds the
 * full set of command keys the table must hold, and call builds an Invocation that by default
 * comes from the main window at the local origin, so each case states only what differs.
 */
#include <gtest/gtest.h>

#include <set>

#include "acl/commands.h"
#include "acl/glob.h"
#include "acl/table.h"

#include "../support/answer.h"

using namespace ulmora;
using namespace ulmora::acl;
using ulmora::testing::Answer;

namespace {

// The 106 commands the program grants, family by family.
std::set<std::string> granted_keys() {
  // Each pair is a family and its command names. The counts are app 8, event 4, image 5, menu 22,
  // opener 2, path 9, process 1, resources 1, tray 16, updater 4, webview 6 and window 28, which
  // add up to the 106 keys checked below.
  const std::pair<const char*, std::vector<const char*>> families[] = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
        "version", "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
        "resolve_external_bin"}},
      {"process", {"restart"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_templated",
        "set_icon_with_as_template", "set_menu", "set_native_icon", "set_show_menu_on_left_click",
        "set_show_menu_on_right_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible", "show_menu"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "print", "set_webview_zoom", "webview_position",
        "webview_size"}},
      {"window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                  "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                  "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                  "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                  "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                  "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                  "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  std::set<std::string> keys;
  for (const auto& [family, commands] : families) {
    // Keys take the form "plugin:<family>|<command>", so family "opener" with command "open_url"
    // gives "plugin:opener|open_url". The set would merge any repeated key, and the size check of
    // 106 below would then catch it.
    for (const char* c : commands) keys.insert(std::string("plugin:") + family + "|" + c);
  }
  return keys;
}

Invocation call(const std::string& command, const std::string& window = "main",
                const std::string& origin = "ulmora://localhost") {
  Invocation inv;
  inv.command = command;
  inv.window = window;
  inv.origin = origin;
  return inv;
}

}  // namespace

// Only "*" is a wildcard, and it may match an empty run. The pattern must cover the whole text,
// and letters are compared with their case.
TEST(Glob, WholeStringCaseSensitiveStar) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "Main", false},
      {"https://a.example/*", "https://a.example/", true},
      {"https://a.example/*", "https://a.example/x/y?q=1#f", true},  // "*" crosses "/", "?" and "#"
      {"https://a.example/*", "https://a.example", false},
      {"https://a.example/*", "https://a.example.evil/x", false},
      {"https://a.example/*", "xhttps://a.example/x", false},
      {"a?c", "abc", false},  // "?" is itself
      {"a?c", "a?c", true},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**", "anything", true},
      {"mailto:*", "mailto:destek@ulmora.app", true},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  // No backtracking blow-up on a hostile text.
  EXPECT_FALSE(glob_match("*a*a*a*a*a*a*a*a*b", std::string(5000, 'a')));
}

// Every granted key has exactly one entry. That entry is local only, has no remote URLs and no
// webviews, and is limited to the main window. Only open_url points at a scope, with id 1, which
// is looked up in table.scopes below.
TEST(ResolvedTable, GrantsExactlyTheProgramsCommands) {
  const ResolvedTable& table = program_table();
  std::set<std::string> keys;
  for (const auto& [key, entries] : table.allowed) {
    keys.insert(key);
    ASSERT_EQ(entries.size(), 1u) << key;
    const CommandEntry& e = entries[0];
    EXPECT_TRUE(e.local) << key;
    EXPECT_TRUE(e.remote_urls.empty()) << key;
    EXPECT_EQ(e.windows, std::vector<std::string>{"main"}) << key;
    EXPECT_TRUE(e.webviews.empty()) << key;
    EXPECT_EQ(e.scope, key == "plugin:opener|open_url" ? std::optional<int>(1) : std::nullopt) << key;
  }
  EXPECT_EQ(keys, granted_keys());
  EXPECT_EQ(keys.size(), 106u);
  EXPECT_TRUE(table.denied.empty());

  // There is one scope. It has no deny entries, and each allow entry carries its pattern under
  // "url", checked in the order listed.
  ASSERT_EQ(table.scopes.size(), 1u);
  const Scope& scope = table.scopes.at(1);
  EXPECT_TRUE(scope.deny.empty());
  std::vector<std::string> urls;
  for (const auto& entry : scope.allow) urls.push_back(entry.at("url").get<std::string>());
  EXPECT_EQ(urls, (std::vector<std::string>{"https://ulmora.app/*", "https://takip.ulmora.app/*", "mailto:*",
                                            "https://wa.me/*", "https://www.turkiye.gov.tr/imei-sorgulama"}));
}

// The definitions hold one set, "process", with commands exit and restart and a default of
// allow-restart. "process:default" expands to allow-restart, and "process:deny-exit" lands in the
// denied map. An unknown permission in a known set, an unknown set, a name without a set prefix
// and a non-string entry each throw TableError rather than resolving.
TEST(ResolvedTable, BadPermissionFilesDoNotResolve) {
  Json definitions = *parse_json(R"({"sets":[{"family":"process","key":"process","commands":["exit","restart"],
                                     "default":["allow-restart"]}]})")
                          .value;
  // Wraps the given permissions array text into a capability for the main window and resolves it
  // against the one definition set.
  auto resolve = [&](const char* permissions) {
    Json cap =
        *parse_json(std::string(R"({"identifier":"t","windows":["main"],"permissions":)") + permissions + "}").value;
    return resolve_tables(definitions, {cap});
  };
  EXPECT_EQ(resolve(R"(["process:default"])").allowed.count("plugin:process|restart"), 1u);
  EXPECT_EQ(resolve(R"(["process:deny-exit"])").denied.count("plugin:process|exit"), 1u);
  for (const char* bad : {R"(["process:allow-kill"])", R"(["shell:allow-execute"])", R"(["restart"])", R"([5])"}) {
    EXPECT_THROW(resolve(bad), TableError) << bad;
  }
}

// check returns nullopt to allow, or else the refusal text. Keys must match exactly, so a trailing
// space or a capital letter is refused. The origin must have the same scheme, host and port,
// though a path after it is accepted. Names without the "plugin:" prefix pass whatever the window
// or origin, even unknown ones: the not-found answer comes later, in dispatch.
TEST(Authority, ChecksWindowOriginAndTable) {
  Authority authority(program_table(), program_origins());
  struct Case {
    Invocation inv;
    bool allowed;
  } cases[] = {
      {call("plugin:process|restart"), true},
      {call("plugin:process|exit"), false},
      {call("plugin:opener|open_url"), true},
      {call("plugin:opener|open_path"), false},
      {call("plugin:window|set_title"), false},
      {call("plugin:window|close"), false},
      {call("plugin:window|title"), true},
      {call("plugin:webview|set_webview_zoom"), true},
      {call("plugin:updater|check"), true},
      {call("plugin:shell|execute"), false},
      {call("plugin:opener|open_url "), false},
      {call("plugin:Opener|open_url"), false},
      {call("plugin:opener|open_url", "main", "ulmora://localhost/index.html"), true},
      // Another window, a remote page, a look-alike origin, no origin.
      {call("plugin:opener|open_url", "other"), false},
      {call("plugin:opener|open_url", "main2"), false},
      {call("plugin:opener|open_url", "main", "https://evil.example"), false},
      {call("plugin:opener|open_url", "main", "ulmora://localhost.evil.example"), false},
      {call("plugin:opener|open_url", "main", "ulmora://localhost:8080"), false},
      {call("plugin:opener|open_url", "main", ""), false},
      // The program's own commands pass without any table entry.
      {call("print_raw"), true},
      {call("secure_get", "other", "https://evil.example"), true},
      {call("no_such_command"), true},
  };
  for (const auto& c : cases) {
    auto refusal = authority.check(c.inv);
    EXPECT_EQ(!refusal.has_value(), c.allowed) << c.inv.command << " from " << c.inv.window << " at " << c.inv.origin;
    // Each refusal has the same form, with the command key as it was sent.
    if (refusal) EXPECT_EQ(*refusal, "Command " + c.inv.command + " not allowed by ACL");
  }
}

TEST(Authority, UrlScope) {
  Authority authority(program_table(), program_origins());
  auto scopes = authority.scopes_for(call("plugin:opener|open_url"));
  ASSERT_EQ(scopes.size(), 1u);
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://ulmora.app/gizlilik/", true},
      {"https://ulmora.app/indir/", true},
      {"https://ulmora.app/", true},
      {"http://ulmora.app/indir/", false},
      {"https://ulmora.app", false},
      {"https://ulmora.app.evil.example/", false},
      {"https://evil.example/https://ulmora.app/", false},
      {"HTTPS://ULMORA.APP/", false},
      {"https://takip.ulmora.app/AB12CD", true},
      {"mailto:destek@ulmora.app", true},
      {"mailto:", true},
      {"tel:+905321234567", false},
      {"https://wa.me/905321234567?text=Merhaba%20cihaz%C4%B1n%C4%B1z%20haz%C4%B1r", true},
      {"https://api.whatsapp.com/send?phone=905321234567", false},
      {"https://www.turkiye.gov.tr/imei-sorgulama", true},
      {"https://www.turkiye.gov.tr/imei-sorgulama?txtImei=1", false},
      {"https://www.turkiye.gov.tr/imei-sorgulama/", false},
      {"https://www.turkiye.gov.tr/imei-sorgulama#x", false},
      {"https://www.turkiye.gov.tr/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Authority::url_allowed(scopes, c.url, std::nullopt), c.allowed) << c.url;
  }
  // No entry names a program, so asking for one is refused.
  EXPECT_FALSE(Authority::url_allowed(scopes, "https://ulmora.app/", std::string("firefox")));
  // From another window no entry is kept, so nothing is in scope.
  EXPECT_TRUE(authority.scopes_for(call("plugin:opener|open_url", "other")).empty());
}

// The two process handlers count their runs. register_acl_commands puts the table check in front
// of dispatch. Only the restart from main reaches a handler, so runs ends at 1. "plugin:menu|new"
// is granted but has no handler, so it passes the check and gets the not-found text, which names
// only the part after "|". An ungranted key is refused before any lookup. computer_name answers
// from another window with no origin, since the program's own commands are not checked.
TEST(Guard, RefusesBeforeTheCommandRuns) {
  WorkerPool pool(2);
  Dispatcher d(pool);
  int runs = 0;
  d.add_sync("plugin:process|restart", [&](const Args&) -> Json { return ++runs; });
  d.add_sync("plugin:process|exit", [&](const Args&) -> Json { return ++runs; });
  d.add_sync("computer_name", [&](const Args&) -> Json { return "pc"; });
  register_acl_commands(d);

  struct Case {
    Invocation inv;
    bool ok;
    Json value;
  } cases[] = {
      {call("plugin:process|restart"), true, 1},
      {call("plugin:process|exit"), false, "Command plugin:process|exit not allowed by ACL"},
      {call("plugin:process|restart", "other"), false, "Command plugin:process|restart not allowed by ACL"},
      {call("plugin:menu|new"), false, "Command new not found"},  // granted, not provided here
      {call("plugin:nothing|here"), false, "Command plugin:nothing|here not allowed by ACL"},
      {call("computer_name", "other", ""), true, "pc"},
      {call("computer_nam"), false, "Command computer_nam not found"},
  };
  for (auto& c : cases) {
    Answer a;
    // The case is copied because the invocation is moved into dispatch, while the case's command
    // is still needed for the failure messages.
    Invocation inv = c.inv;
    inv.responder = a.responder();
    d.dispatch(std::move(inv));
    EXPECT_EQ(a.ok, c.ok) << c.inv.command;
    EXPECT_EQ(a.value, c.value) << c.inv.command;
  }
  EXPECT_EQ(runs, 1);
}
