/*
 * Looks up the embedded front-end's files and its pages' content-security-policy hashes, and
 * inflates a file's Brotli stream. Both lookups binary-search spans that must be sorted by path,
 * so an exact path is found or nothing is. get sizes its buffer from the recorded plain size and
 * treats any other decoded length as failure.
 */
#include "assets/asset_set.h"

#include <brotli/decode.h>

#include <algorithm>

namespace ulmora::assets {

namespace {
// lower_bound needs `items` in ascending path order; out of order, present entries can be missed.
// The second test turns a nearest-but-different path into null.
template <typename T>
const T* find_by_path(std::span<const T> items, std::string_view path) {
  auto it = std::lower_bound(items.begin(), items.end(), path,
                             [](const T& item, std::string_view p) { return item.path < p; });
  if (it == items.end() || it->path != path) return nullptr;
  return &*it;
}
}  // namespace

const EmbeddedFile* AssetSet::find(std::string_view path) const { return find_by_path(files, path); }

std::optional<std::vector<std::uint8_t>> AssetSet::get(std::string_view path) const {
  const EmbeddedFile* file = find(path);
  if (file == nullptr) return std::nullopt;
  // One spare byte: a stream longer than recorded then shows up as a size
  // mismatch instead of being cut short silently.
  std::vector<std::uint8_t> out(file->plain_size + 1);
  // `decoded` goes in as the buffer's capacity and comes back as the bytes written. With
  // plain_size 100, the buffer holds 101 and only exactly 100 decoded bytes pass.
  std::size_t decoded = out.size();
  auto result = BrotliDecoderDecompress(file->size, file->data, &decoded, out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file->plain_size) return std::nullopt;
  // Drops the spare byte, so the result is exactly plain_size long.
  out.pop_back();
  return out;
}

// Global hashes come first for every path, even a path with no entry in `pages`.
std::vector<std::string_view> AssetSet::script_hashes(std::string_view path) const {
  std::vector<std::string_view> out(global_scripts.begin(), global_scripts.end());
  if (const PageHashes* page = find_by_path(pages, path))
    out.insert(out.end(), page->scripts.begin(), page->scripts.end());
  return out;
}

std::vector<std::string_view> AssetSet::style_hashes(std::string_view path) const {
  if (const PageHashes* page = find_by_path(pages, path)) return {page->styles.begin(), page->styles.end()};
  return {};
}

// Sums the stored Brotli sizes, not the decompressed ones.
std::size_t AssetSet::compressed_bytes() const {
  std::size_t n = 0;
  for (const auto& f : files) n += f.size;
  return n;
}

}  // namespace ulmora::assets
