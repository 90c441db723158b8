#pragma once

// Build-time generators: the embedded front-end, the configuration and text
// files become C++ sources compiled into the program.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::embed {

// Contents of the inline <script> elements (those without a src attribute)
// or of the <style> elements of an HTML text, in document order. Comments are
// skipped; tag and attribute names are matched without regard to case.
std::vector<std::string> inline_scripts(std::string_view html);
std::vector<std::string> inline_styles(std::string_view html);

// "'sha256-" + Base64 of the SHA-256 digest + "'": a content-security-policy
// hash source.
std::string sha256_source(std::string_view bytes);

std::string brotli_compress(std::string_view bytes);

struct DistFile {
  std::string key;  // "/" + path relative to the folder, "/" as separator
  std::string bytes;
};

// Every regular file under `root`, sorted by key.
std::vector<DistFile> read_tree(const std::filesystem::path& root);

// A C++ source defining `const ulmora::assets::AssetSet& ulmora::assets::<function>()`.
std::string generate_assets(const std::vector<DistFile>& files, std::string_view function);

// A C++ source defining `ulmora::app_config()`. Throws std::runtime_error
// naming the offending key when the document is incomplete or mistyped.
std::string generate_config(const nlohmann::json& document);

// A C++ source defining `std::string_view <qualified function>()`.
std::string generate_text(std::string_view text, std::string_view qualified_function);

// A C++ string literal (split over lines) holding exactly `bytes`.
std::string cpp_literal(std::string_view bytes);

}  // namespace ulmora::embed
