#include "secure/chunked_secret.h"

#include "lib/errors.h"

#include <algorithm>
#include <limits>

namespace ulmora::secure {

namespace {

// Length of the UTF-8 sequence that starts with `lead`. A stray byte counts
// as one, so a malformed text can never make a chunk overrun its limit.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

// Holds a copy of secret text and clears it when it goes out of scope.
struct Scrubbed {
  std::string text;
  ~Scrubbed() { wipe(text); }
};

}  // namespace

void check_key(std::string_view key) {
  // The platform stores take names as C strings: "a\0b" would name "a".
  if (key.find('\0') != std::string_view::npos) {
    throw CommandError("credential store: the key holds U+0000, which would cut its name short");
  }
  // Whatever the page's text could not carry (a lone surrogate, a broken
  // byte) reads as U+FFFD: "a\ud800" and "a\udc00" would name one entry.
  if (key.find("\xEF\xBF\xBD") != std::string_view::npos) {
    throw CommandError("credential store: the key holds U+FFFD, which any unreadable character reads as");
  }
  // Windows finds a credential by its name whatever the case of its letters
  // ("Token" is "token", "ŞUBE" is "şube"); the Secret Service by the exact
  // name. A key of ASCII without capitals names one entry on both, and the
  // page's own key ("sb-" + a host label + "-auth-token") always is one.
  for (unsigned char c : key) {
    if (c >= 0x80 || (c >= 'A' && c <= 'Z')) {
      throw CommandError(
          "credential store: the key holds a capital letter or a character beyond ASCII, which Windows would match "
          "regardless of case");
    }
  }
  // "c#0" is the name of chunk 0 of "c": as a key of its own it would
  // overwrite that chunk, and its own chunks those of "c#0#…".
  const std::size_t hash = key.rfind('#');
  if (hash != std::string_view::npos && hash + 1 < key.size() &&
      key.find_first_not_of("0123456789", hash + 1) == std::string_view::npos) {
    throw CommandError("credential store: the key ends in \"#\" and digits, which names a chunk of another key");
  }
}

std::vector<std::string> split_chunks(std::string_view value) {
  std::vector<std::string> chunks;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < value.size()) {
    std::size_t len = std::min(sequence_length(static_cast<unsigned char>(value[pos])), value.size() - pos);
    if (pos + len - start > kChunkBytes) {
      chunks.emplace_back(value.substr(start, pos - start));
      start = pos;
    }
    pos += len;
  }
  chunks.emplace_back(value.substr(start));
  return chunks;
}

std::optional<std::uint64_t> parse_chunk_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

std::string chunk_user(std::string_view key, std::uint64_t index) {
  return std::string(key) + "#" + std::to_string(index);
}

std::optional<std::string> secure_get(CredentialStore& store, std::string_view key) {
  check_key(key);
  // The count is read first: it is written last, so a value shows only once
  // every chunk of it is in place.
  auto count_text = store.read(credential_entry(key));
  if (!count_text) return std::nullopt;
  auto count = parse_chunk_count(*count_text);
  if (!count || *count > kMaxChunks) throw CommandError("bad chunk count");

  Scrubbed joined;
  joined.text.reserve(static_cast<std::size_t>(*count) * kChunkBytes);
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto chunk = store.read(credential_entry(chunk_user(key, i)));
    if (!chunk) return std::nullopt;
    joined.text += *chunk;
    wipe(*chunk);
  }
  return std::string(joined.text);
}

void secure_set(CredentialStore& store, std::string_view key, std::string_view value) {
  check_key(key);
  std::vector<std::string> chunks = split_chunks(value);
  struct WipeAll {
    std::vector<std::string>& chunks;
    ~WipeAll() {
      for (auto& c : chunks) wipe(c);
    }
  } wipe_all{chunks};
  if (chunks.size() > kMaxChunks) {
    throw CommandError("credential store: the value needs " + std::to_string(chunks.size()) +
                       " chunks, more than the limit of " + std::to_string(kMaxChunks));
  }

  // Removing the old value first takes its count away, so a set that stops
  // half-way leaves no count and the key reads as empty, never as a mix; a
  // delete that fails keeps the old count, and the set stops there.
  secure_delete(store, key);
  std::size_t tried = 0;  // chunk entries this call may have written
  bool count_tried = false;
  try {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      Entry entry = credential_entry(chunk_user(key, i));
      check_secret(chunks[i]);
      tried = i + 1;
      store.write(entry, chunks[i]);
    }
    Entry count_entry = credential_entry(key);
    count_tried = true;
    store.write(count_entry, std::to_string(chunks.size()));
  } catch (...) {
    // A value is stored whole or not at all: what this call wrote goes
    // again, so that no piece of a secret outlives a failed set (a sign-out
    // deletes by the count, which a failed set never leaves). A write that
    // failed may still have stored its entry, so that one goes too. The
    // first failure is the answer; those of the clean-up are not. As in a
    // delete, the count goes last and only once every chunk is gone: a
    // chunk that stays is still found through it.
    auto forget = [&](const std::string& user) {
      try {
        store.remove(credential_entry(user));
        return true;
      } catch (...) {
        return false;
      }
    };
    bool chunks_gone = true;
    for (std::size_t i = 0; i < tried; ++i) chunks_gone = forget(chunk_user(key, i)) && chunks_gone;
    if (count_tried && chunks_gone) forget(std::string(key));
    throw;
  }
}

void secure_delete(CredentialStore& store, std::string_view key) {
  check_key(key);
  Entry count_entry = credential_entry(key);
  auto count_text = store.read(count_entry);
  if (!count_text) return;
  // An unreadable count deletes no chunk; a count past the bound deletes only
  // the chunks this program could have written.
  std::uint64_t count = std::min(parse_chunk_count(*count_text).value_or(0), kMaxChunks);
  // The chunks go first and the count last. The count is the only way to
  // find the chunks (the session's holds a refresh token): a delete that
  // stops part-way keeps it, the key already reads as absent once a chunk is
  // missing, and the next delete or set finds and removes the rest.
  for (std::uint64_t i = 0; i < count; ++i) store.remove(credential_entry(chunk_user(key, i)));
  store.remove(count_entry);
}

}  // namespace ulmora::secure
