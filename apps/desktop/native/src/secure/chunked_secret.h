#pragma once

#include "secure/credential_store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::secure {

// Largest chunk of a value, in UTF-8 bytes. 1,200 bytes are at most 2,400
// bytes of UTF-16, so a chunk always fits one Windows credential.
inline constexpr std::size_t kChunkBytes = 1200;

// Largest chunk count this program writes or reads. A count entry is outside
// data: without a bound a tampered count would keep `secure_delete` deleting
// phantom chunks on the main thread for ever. 1,024 chunks hold 1.2 MB, far
// more than a sign-in session.
inline constexpr std::uint64_t kMaxChunks = 1024;

// Cuts a value into chunks of at most kChunkBytes, never inside a character.
// An empty value is one empty chunk.
std::vector<std::string> split_chunks(std::string_view value);

// Reads a count entry: an optional "+", then one or more decimal digits,
// nothing else, within 64 bits.
std::optional<std::uint64_t> parse_chunk_count(std::string_view text);

// Refuses, with CommandError, a key that could name another entry: one that
// holds U+0000 or U+FFFD (what a lone surrogate or a broken byte reads as),
// one with a capital letter or a character beyond ASCII (Windows matches
// names regardless of case, Linux does not), or one that ends in "#" and
// digits (a chunk's name). Entries already stored keep their names and stay
// readable.
void check_key(std::string_view key);

// The user name of chunk `index` of `key`.
std::string chunk_user(std::string_view key, std::uint64_t index);

// The three commands over any store. Failures throw CommandError.
std::optional<std::string> secure_get(CredentialStore& store, std::string_view key);
void secure_set(CredentialStore& store, std::string_view key, std::string_view value);
void secure_delete(CredentialStore& store, std::string_view key);

}  // namespace ulmora::secure
