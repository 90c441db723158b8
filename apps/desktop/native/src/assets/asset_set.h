#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ulmora::assets {

// One front-end file as compiled into the program: Brotli-compressed bytes and
// the size they must decompress to.
struct EmbeddedFile {
  std::string_view path;      // "/index.html", "/assets/index-….js"
  const unsigned char* data;  // Brotli stream
  std::size_t size;
  std::size_t plain_size;
};

// Hashes of one HTML page's inline elements, as content-security-policy
// sources ("'sha256-…'").
struct PageHashes {
  std::string_view path;
  std::span<const std::string_view> scripts;
  std::span<const std::string_view> styles;
};

// The whole embedded front-end. Built at build time from the front-end's
// output folder; read-only at run time.
struct AssetSet {
  std::span<const EmbeddedFile> files;               // sorted by path
  std::span<const std::string_view> global_scripts;  // one hash per script file
  std::span<const PageHashes> pages;                 // sorted by path

  const EmbeddedFile* find(std::string_view path) const;

  // The decompressed bytes; none when the path is not a file of the set or
  // its bytes do not decompress to the recorded size.
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;

  // The global script hashes followed by the page's own inline-script hashes.
  std::vector<std::string_view> script_hashes(std::string_view path) const;
  std::vector<std::string_view> style_hashes(std::string_view path) const;

  std::size_t compressed_bytes() const;
};

// The program's own front-end (generated from the front-end's build output).
const AssetSet& embedded_assets();

}  // namespace ulmora::assets
