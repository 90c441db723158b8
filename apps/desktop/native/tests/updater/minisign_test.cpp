/*
 * Tests minisign key and signature handling. PublicKey and Signature are read either from raw file
 * text (from_text) or from base64 of that text (from_base64_text). verify then checks that the key
 * ids match, that the signature covers the data, and that the global signature covers the trusted
 * comment, throwing VerifyError with a worded message at the first failure. TestKey, from the
 * shared signing helpers, makes keys and signatures in both prehashed and plain forms. A last test
 * checks the formats against files written by the minisign tool itself, and only runs when that
 * tool is installed.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "signing.h"
#include "updater/minisign.h"

using namespace ulmora::updater;
using ulmora::testing::TestKey;
using ulmora::testing::to_base64;

namespace {

// Signature parsing sits inside the try as well, so a VerifyError from reading the signature is
// compared against text just like one from verify.
void expect_refused(const PublicKey& key, const std::string& sig_base64, std::string_view data,
                    const std::string& text) {
  try {
    verify(key, Signature::from_base64_text(sig_base64), data);
    ADD_FAILURE() << "accepted; expected: " << text;
  } catch (const VerifyError& e) {
    EXPECT_EQ(e.what(), text);
  }
}

}  // namespace

TEST(Minisign, AcceptsBothSignatureForms) {
  TestKey k = TestKey::make();
  PublicKey key = PublicKey::from_base64_text(k.pubkey());
  EXPECT_EQ(key_id_hex(key.key_id), key_id_hex(k.id));
  // Both forms share the trusted comment. Its tab-separated fields come back unchanged in
  // sig.trusted_comment.
  for (bool prehashed : {true, false}) {
    auto sig = Signature::from_base64_text(k.sign("installer bytes", "timestamp:1\tfile:x", prehashed));
    EXPECT_EQ(sig.prehashed, prehashed);
    EXPECT_EQ(sig.trusted_comment, "timestamp:1\tfile:x");
    EXPECT_NO_THROW(verify(key, sig, "installer bytes"));
  }
}

TEST(Minisign, RefusesWhatDoesNotVerify) {
  TestKey k = TestKey::make();
  TestKey other = TestKey::make();
  PublicKey key = PublicKey::from_base64_text(k.pubkey());
  const std::string data = "installer bytes";

  // Another key altogether: its id differs.
  expect_refused(
      key, other.sign(data), data,
      "the update was signed with key " + key_id_hex(other.id) + ", not with the updater's key " + key_id_hex(k.id));
  // A forger who copies our key id still cannot sign.
  TestKey forger = TestKey::make();
  // With the copied id the key-id check passes. The refusal therefore comes from the signature
  // bytes, which this key cannot have produced for k.
  forger.id = k.id;
  expect_refused(key, forger.sign(data), data, "the update's signature does not match its contents");
  // Tampered bytes, in both forms.
  expect_refused(key, k.sign(data), "installer bytez", "the update's signature does not match its contents");
  // Here the third argument false makes the non-prehashed form, with "c" as the trusted comment.
  expect_refused(key, k.sign(data, "c", false), "installer bytez",
                 "the update's signature does not match its contents");

  // A trusted comment changed after signing: only the global signature
  // notices.
  std::string text = k.signature_text(data, "timestamp:1\tversion:0.1.3");
  // "version:0.1.3" is 13 characters, so the replace swaps exactly that field for an equal-length
  // one. The data signature still holds, and only the comment's check fails.
  std::size_t at = text.find("version:0.1.3");
  text.replace(at, 13, "version:0.1.4");
  expect_refused(key, to_base64(text), data, "the update's trusted comment does not match its signature");
}

TEST(Minisign, RefusesMalformedKeysAndSignatures) {
  TestKey k = TestKey::make();
  const std::string bad_key = "the updater's public key is not a valid minisign public key";
  const std::string bad_sig = "the update's signature is not a valid minisign signature";
  // Inputs cover text that is not base64, a comment line with nothing after it, a key line too
  // short to hold a key, a first line reading "comment:" rather than the expected one, and a
  // signature whose first four base64 characters (three bytes) are dropped.
  struct Case {
    std::string input;
    bool is_key;
    std::string text;
  } cases[] = {
      {"", true, bad_key},
      {"not base64!", true, bad_key},
      {to_base64("untrusted comment: x\n"), true, bad_key},
      {to_base64("untrusted comment: x\nRWQ=\n"), true, bad_key},
      {to_base64("comment: x\n" + k.public_text().substr(k.public_text().find('\n') + 1)), true, bad_key},
      {"", false, bad_sig},
      {to_base64("untrusted comment: x\n"), false, bad_sig},
      {k.sign("x").substr(4), false, bad_sig},
  };
  for (const auto& c : cases) {
    try {
      if (c.is_key) {
        PublicKey::from_base64_text(c.input);
      } else {
        Signature::from_base64_text(c.input);
      }
      ADD_FAILURE() << "accepted: " << c.input;
    } catch (const VerifyError& e) {
      EXPECT_EQ(e.what(), c.text) << c.input;
    }
  }
  // An unknown algorithm tag.
  std::string text = k.signature_text("x", "c");
  // This takes the text between the first and second newline, which is the base64 line of the
  // signature proper.
  std::string line = text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1);
  auto raw = *base64_decode(line);
  // This changes the second decoded byte, which lies in the algorithm tag, so from_text sees a tag
  // it does not know.
  raw[1] = 'X';
  text.replace(text.find(line), line.size(), to_base64(raw));
  // The inner try checks the exact message and then rethrows, so EXPECT_THROW still sees the
  // VerifyError type.
  EXPECT_THROW(
      {
        try {
          Signature::from_text(text);
        } catch (const VerifyError& e) {
          EXPECT_STREQ(e.what(), "the update's signature uses an unsupported algorithm");
          throw;
        }
      },
      VerifyError);
}

TEST(Minisign, ReadsFilesWithWindowsLineEnds) {
  TestKey k = TestKey::make();
  // Every "\n" becomes "\r\n", so both readers must accept Windows line ends in each line they
  // split.
  auto crlf = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  PublicKey key = PublicKey::from_text(crlf(k.public_text()));
  EXPECT_NO_THROW(verify(key, Signature::from_text(crlf(k.signature_text("data", "tc"))), "data"));
}

TEST(Minisign, SignedVersionField) {
  // The value is returned as written, keeping any leading "v". A missing version field gives
  // nullopt.
  EXPECT_EQ(signed_version("timestamp:1\tfile:setup.exe\tversion:v0.1.3"), "v0.1.3");
  EXPECT_EQ(signed_version("version:0.1.3"), "0.1.3");
  EXPECT_EQ(signed_version("timestamp:1\tfile:setup.exe"), std::nullopt);
  EXPECT_EQ(signed_version("timestamp:1 version:0.1.3"), std::nullopt);  // only tab-separated fields count
}

// The real tool's files read and verify: the formats agree.
TEST(Minisign, VerifiesWhatTheMinisignToolSigned) {
  // The shell's command -v exits non-zero when minisign is not on the PATH.
  if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
  namespace fs = std::filesystem;
  // The process id in the folder name keeps parallel test processes from sharing files.
  fs::path dir = fs::temp_directory_path() / ("ulmora-minisign-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "package.bin") << "a package made for the tool test";
  std::string cmd = "cd '" + dir.string() +
                    "' && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1"
                    " && minisign -S -s key.sec -m package.bin -t 'timestamp:0\tversion:0.1.3' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto read = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  PublicKey key = PublicKey::from_base64_text(to_base64(read("key.pub")));
  Signature sig = Signature::from_base64_text(to_base64(read("package.bin.minisig")));
  // The test expects the tool's signature to be in the prehashed form.
  EXPECT_TRUE(sig.prehashed);
  EXPECT_EQ(signed_version(sig.trusted_comment), "0.1.3");
  EXPECT_NO_THROW(verify(key, sig, read("package.bin")));
  // A single appended byte is enough for verify to throw.
  EXPECT_THROW(verify(key, sig, read("package.bin") + "x"), VerifyError);
  fs::remove_all(dir);
}
