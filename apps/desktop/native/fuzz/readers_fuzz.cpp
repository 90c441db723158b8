// One libFuzzer target over every reader of outside input: each input goes
// through all of them. Besides never crashing, hanging or leaking, each
// reader keeps the promises the rest of the program builds on; a broken
// promise aborts the run like a crash.
//
//   - the JSON reader: an answer or an error, never an exception; what it
//     reads prints and reads back the same; byte arrays read compactly are
//     the arrays they stand for;
//   - the page's messages: the head read alone agrees with the whole message,
//     and every argument decoder fails only with an argument error;
//   - the print target decoder, the credential key rule and chunking;
//   - the update manifest, minisign keys and signatures, versions;
//   - the e-Devlet URL and cookie rules;
//   - the answer envelope: always valid UTF-8, which WebKit requires of it.
#include "edevlet/bridge.h"
#include "lib/dispatcher.h"
#include "lib/invocation.h"
#include "lib/json.h"
#include "lib/utf8_lossy.h"
#include "printer/print_target.h"
#include "secure/chunked_secret.h"
#include "shell/bridge.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/semver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace ulmora;

namespace {

void require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

// The value with every byte array read compactly spread out again.
Json spread(const Json& value) {
  if (value.is_binary()) return expand_byte_array(value);
  if (!value.is_object()) return value;
  Json out = Json::object();
  auto& members = out.get_ref<Json::object_t&>();
  for (const auto& [k, v] : value.get_ref<const Json::object_t&>()) members.emplace_back(k, spread(v));
  return out;
}

void json_reader(std::string_view text) {
  auto plain = parse_json(text);
  if (plain.value) {
    std::string printed = plain.value->dump();
    require(is_valid_utf8(printed), "a value read prints as UTF-8");
    auto again = parse_json(printed);
    require(again.value && again.value->dump() == printed, "a value read prints and reads back the same");
  } else {
    require(!plain.error.empty(), "a failure says why");
  }
  auto compact = parse_json(text, Dispatcher::args_read_options());
  require(bool(compact.value) == bool(plain.value), "compact byte arrays change nothing about what reads");
  if (compact.value) require(spread(*compact.value) == *plain.value, "a compact byte array is the array it stands for");
}

void argument_decoders(const Json& args) {
  Invocation inv;
  inv.command = "fuzz";
  inv.args = args;
  Args a(inv);
  auto expect_arg_error = [](auto&& decode) {
    try {
      decode();
    } catch (const ArgError&) {
    }
  };
  expect_arg_error([&] { a.text("key"); });
  expect_arg_error([&] { a.optional_text("session"); });
  expect_arg_error([&] { a.bytes("data"); });
  expect_arg_error([&] { a.get("value", decode::number); });
  expect_arg_error([&] { a.get("rid", decode::u32); });
  expect_arg_error([&] { a.channel("onEvent"); });
  expect_arg_error([&] { a.get("target", printer::deserialize_print_target); });
  for (const auto& [k, v] : args.is_object() ? args.get_ref<const Json::object_t&>() : Json::object_t()) {
    (void)describe_json(v);
    try {
      printer::deserialize_print_target(v);
    } catch (const DecodeError&) {
    }
  }
}

void page_messages(std::string_view text) {
  static const std::string key = "0123456789abcdef0123456789abcdef";
  shell::PageMessage whole = shell::parse_page_message(text, key);
  shell::PageMessage head = shell::peek_page_message(text, key);
  using Kind = shell::PageMessage::Kind;
  require((whole.kind == Kind::foreign) == (head.kind == Kind::foreign), "the head and the whole agree on the key");
  if (whole.kind == Kind::call) {
    require(head.kind == Kind::call && head.command == whole.command, "the head names the call's command");
    argument_decoders(whole.args);
  }
  if (whole.kind == Kind::malformed) require(!whole.error.empty(), "a malformed message is answered with a text");
  if (whole.kind == Kind::malformed && !whole.command.empty()) {
    require(head.command == whole.command, "the head names the command of a call it cannot read");
  }
}

void answers(std::string_view text) {
  std::string reply = shell::reply_text(false, Json(std::string(text)));
  require(is_valid_utf8(reply), "an answer is UTF-8");
  auto parsed = parse_json(text, Dispatcher::args_read_options());
  if (parsed.value) require(is_valid_utf8(shell::reply_text(true, *parsed.value)), "an answer is UTF-8");
}

void credential_keys(std::string_view text) {
  try {
    secure::check_key(text);
    require(text.find('\0') == std::string_view::npos, "a key with U+0000 is refused");
  } catch (const CommandError&) {
  }
  std::string joined;
  for (const auto& chunk : secure::split_chunks(text)) {
    require(chunk.size() <= secure::kChunkBytes, "a chunk fits its entry");
    joined += chunk;
  }
  require(joined == text, "the chunks give the value back");
}

void manifests(std::string_view text) {
  try {
    updater::Manifest manifest = updater::parse_manifest(text);
    try {
      updater::choose_platform(manifest, {"windows-x86_64-nsis", "windows-x86_64"});
    } catch (const updater::ManifestError&) {
    }
  } catch (const updater::ManifestError&) {
  }
}

void signatures(std::string_view text) {
  std::optional<updater::PublicKey> key;
  std::optional<updater::Signature> signature;
  try {
    key = updater::PublicKey::from_text(text);
  } catch (const updater::VerifyError&) {
  }
  try {
    updater::PublicKey::from_base64_text(text);
  } catch (const updater::VerifyError&) {
  }
  try {
    signature = updater::Signature::from_text(text);
  } catch (const updater::VerifyError&) {
  }
  try {
    updater::Signature::from_base64_text(text);
  } catch (const updater::VerifyError&) {
  }
  if (key && signature) {
    try {
      updater::verify(*key, *signature, text);
    } catch (const updater::VerifyError&) {
    }
  }
  (void)updater::base64_decode(text);
  (void)updater::signed_version(text);
  (void)updater::is_rfc3339(text);
  if (auto version = updater::Version::parse_lenient(text)) {
    auto again = updater::Version::parse(version->to_string());
    require(again && *again == *version, "a version prints and reads back the same");
  }
}

void edevlet_rules(std::string_view text) {
  static const edevlet::Portal portal = edevlet::built_in_portal();
  if (edevlet::url_allowed(portal, text)) {
    require(text.substr(0, portal.prefix.size()) == portal.prefix, "an allowed URL begins with the portal's prefix");
    for (unsigned char c : text) require(c > 0x20 && c < 0x7F, "an allowed URL is printable ASCII without spaces");
  }
  if (auto cookie = edevlet::session_cookie(std::string(text))) {
    require(text.size() <= edevlet::kMaxSessionBytes, "a session id that travels is short");
    for (unsigned char c : text) {
      require((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_',
              "a session id that travels holds only its own characters");
    }
  }
  require(!edevlet::session_cookie(std::nullopt), "no session, no cookie");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The JSON readers take the whole input: a megabyte reaches nesting far
  // past their limit. The line-and-field readers walk every byte alike, so
  // their first 64 KiB say as much and keep the run fast.
  json_reader(text);
  page_messages(text);
  manifests(text);
  const std::string_view head = text.substr(0, 65536);
  answers(head);
  credential_keys(head);
  signatures(head);
  edevlet_rules(head);
  return 0;
}
