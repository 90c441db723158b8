#include "embed.h"

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ulmora::embed {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of `needle` in `hay` from `from`, ignoring ASCII case.
std::size_t find_nocase(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
    bool match = true;
    for (std::size_t j = 0; j < needle.size() && match; ++j) match = lower(hay[i + j]) == lower(needle[j]);
    if (match) return i;
  }
  return std::string_view::npos;
}

bool is_name_char(char c) {
  return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>');
}

struct Tag {
  std::size_t end;  // just past '>'
  std::vector<std::string> attribute_names;
};

// Reads the attributes of a start tag whose name ends at `at`, honouring
// quoted values (a '>' inside quotes does not end the tag).
Tag read_tag(std::string_view html, std::size_t at) {
  Tag tag{html.size(), {}};
  std::size_t i = at;
  while (i < html.size()) {
    char c = html[i];
    if (c == '>') {
      tag.end = i + 1;
      return tag;
    }
    if (!is_name_char(c) || c == '=') {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < html.size() && is_name_char(html[i]) && html[i] != '=') ++i;
    std::string name(html.substr(start, i - start));
    std::transform(name.begin(), name.end(), name.begin(), lower);
    tag.attribute_names.push_back(name);
    while (i < html.size() && (html[i] == ' ' || html[i] == '\t' || html[i] == '\n' || html[i] == '\r')) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && (html[i] == ' ' || html[i] == '\t' || html[i] == '\n' || html[i] == '\r')) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        char quote = html[i++];
        while (i < html.size() && html[i] != quote) ++i;
        ++i;
      } else {
        while (i < html.size() && is_name_char(html[i])) ++i;
      }
    }
  }
  return tag;
}

std::vector<std::string> inline_elements(std::string_view html, std::string_view name, bool skip_with_src) {
  std::vector<std::string> out;
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name);
  std::size_t i = 0;
  while (i < html.size()) {
    std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) break;
    if (html.substr(lt, 4) == "<!--") {
      std::size_t end = html.find("-->", lt + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (find_nocase(html.substr(lt, open.size()), open, 0) != 0 || lt + open.size() >= html.size() ||
        is_name_char(html[lt + open.size()])) {
      i = lt + 1;
      continue;
    }
    Tag tag = read_tag(html, lt + open.size());
    std::size_t end = find_nocase(html, close, tag.end);
    std::size_t content_end = end == std::string_view::npos ? html.size() : end;
    bool has_src =
        std::find(tag.attribute_names.begin(), tag.attribute_names.end(), "src") != tag.attribute_names.end();
    if (!(skip_with_src && has_src)) out.emplace_back(html.substr(tag.end, content_end - tag.end));
    i = content_end;
  }
  return out;
}

std::string view_literal(std::string_view s) {
  return "std::string_view(" + cpp_literal(s) + ", " + std::to_string(s.size()) + ")";
}

void split_qualified(std::string_view qualified, std::string& ns, std::string& name) {
  auto at = qualified.rfind("::");
  if (at == std::string_view::npos) {
    ns.clear();
    name = qualified;
  } else {
    ns = qualified.substr(0, at);
    name = qualified.substr(at + 2);
  }
}

// Reads a configuration value with a message that names where it is.
class ConfigReader {
 public:
  explicit ConfigReader(const nlohmann::json& doc) : doc_(doc) {}

  const nlohmann::json& section(const std::string& name) {
    const auto& v = member(doc_, name, name);
    if (!v.is_object()) fail(name, "an object");
    return v;
  }
  std::string text(const nlohmann::json& obj, const std::string& where, const std::string& key, bool non_empty = true) {
    const auto& v = member(obj, key, where + "." + key);
    if (!v.is_string() || (non_empty && v.get<std::string>().empty())) {
      fail(where + "." + key, non_empty ? "a non-empty string" : "a string");
    }
    return v.get<std::string>();
  }
  std::vector<std::string> texts(const nlohmann::json& obj, const std::string& where, const std::string& key) {
    const auto& v = member(obj, key, where + "." + key);
    if (!v.is_array()) fail(where + "." + key, "an array of strings");
    std::vector<std::string> out;
    for (const auto& item : v) {
      if (!item.is_string()) fail(where + "." + key, "an array of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  int size(const nlohmann::json& obj, const std::string& where, const std::string& key, std::optional<int> fallback) {
    if (!obj.contains(key) && fallback) return *fallback;
    const auto& v = member(obj, key, where + "." + key);
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000) {
      fail(where + "." + key, "a size in pixels");
    }
    return static_cast<int>(v.get<long long>());
  }
  bool flag(const nlohmann::json& obj, const std::string& where, const std::string& key, bool fallback) {
    if (!obj.contains(key)) return fallback;
    const auto& v = obj.at(key);
    if (!v.is_boolean()) fail(where + "." + key, "true or false");
    return v.get<bool>();
  }
  void only(const nlohmann::json& obj, const std::string& where, std::initializer_list<std::string_view> keys) {
    for (const auto& [k, v] : obj.items()) {
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) {
        throw std::runtime_error("unknown key " + (where.empty() ? k : where + "." + k));
      }
    }
  }
  [[noreturn]] static void fail(const std::string& where, const std::string& expected) {
    throw std::runtime_error(where + " must be " + expected);
  }

 private:
  static const nlohmann::json& member(const nlohmann::json& obj, const std::string& key, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) throw std::runtime_error("missing key " + where);
    return obj.at(key);
  }
  const nlohmann::json& doc_;
};

bool is_semver(const std::string& v) {
  int parts = 0;
  std::size_t i = 0;
  while (i <= v.size()) {
    std::size_t start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == start) return false;
    ++parts;
    if (i == v.size()) break;
    if (v[i] == '-' || v[i] == '+') return parts == 3;
    if (v[i] != '.') return false;
    ++i;
  }
  return parts == 3;
}

std::string string_array(const std::string& name, const std::vector<std::string>& items) {
  if (items.empty()) return "";
  std::string out = "constexpr std::string_view " + name + "[] = {\n";
  for (const auto& s : items) out += "    " + view_literal(s) + ",\n";
  return out + "};\n";
}

std::string span_of(const std::string& name, bool empty) { return empty ? "{}" : name; }

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) { return inline_elements(html, "script", true); }
std::vector<std::string> inline_styles(std::string_view html) { return inline_elements(html, "style", false); }

std::string sha256_source(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

std::string brotli_compress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::vector<DistFile> read_tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a folder");
  std::vector<DistFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + entry.path().string());
    files.push_back({"/" + fs::relative(entry.path(), root).generic_string(), bytes.str()});
  }
  std::sort(files.begin(), files.end(), [](const DistFile& a, const DistFile& b) { return a.key < b.key; });
  return files;
}

std::string cpp_literal(std::string_view bytes) {
  std::string out = "\"";
  std::size_t line = 0;
  static const char* digits = "01234567";
  for (unsigned char c : bytes) {
    if (line >= 100) {
      out += "\"\n    \"";
      line = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      line += 1;
    } else {
      out += '\\';
      out += digits[(c >> 6) & 7];
      out += digits[(c >> 3) & 7];
      out += digits[c & 7];
      line += 4;
    }
  }
  return out + "\"";
}

std::string generate_assets(const std::vector<DistFile>& files, std::string_view function) {
  std::ostringstream src;
  src << "// Generated at build time from the front-end's build output. Do not edit.\n"
      << "#include \"assets/asset_set.h\"\n\nnamespace {\n\n";
  std::vector<std::string> global;
  std::vector<std::pair<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>> pages;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    std::string packed = brotli_compress(f.bytes);
    src << "// " << f.key << "\nconst unsigned char f" << i << "[] =\n    " << cpp_literal(packed) << ";\n\n";
    auto ends = [&](std::string_view suffix) {
      return f.key.size() >= suffix.size() && f.key.compare(f.key.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (ends(".js") || ends(".mjs")) global.push_back(sha256_source(f.bytes));
    if (ends(".html") || ends(".htm")) {
      std::vector<std::string> scripts, styles;
      for (const auto& s : inline_scripts(f.bytes)) scripts.push_back(sha256_source(s));
      for (const auto& s : inline_styles(f.bytes)) styles.push_back(sha256_source(s));
      pages.push_back({f.key, {scripts, styles}});
    }
  }
  if (!files.empty()) {
    src << "constexpr ulmora::assets::EmbeddedFile files[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
      src << "    {" << view_literal(files[i].key) << ", f" << i << ", sizeof f" << i << " - 1, "
          << files[i].bytes.size() << "},\n";
    }
    src << "};\n\n";
  }
  src << string_array("global_scripts", global);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    src << string_array("page" + std::to_string(i) + "_scripts", pages[i].second.first);
    src << string_array("page" + std::to_string(i) + "_styles", pages[i].second.second);
  }
  if (!pages.empty()) {
    src << "constexpr ulmora::assets::PageHashes pages[] = {\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
      auto n = std::to_string(i);
      src << "    {" << view_literal(pages[i].first) << ", "
          << span_of("page" + n + "_scripts", pages[i].second.first.empty()) << ", "
          << span_of("page" + n + "_styles", pages[i].second.second.empty()) << "},\n";
    }
    src << "};\n";
  }
  src << "\n}  // namespace\n\nnamespace ulmora::assets {\n\nconst AssetSet& " << function << "() {\n"
      << "  static constexpr AssetSet set{" << span_of("files", files.empty()) << ", "
      << span_of("global_scripts", global.empty()) << ", " << span_of("pages", pages.empty()) << "};\n"
      << "  return set;\n}\n\n}  // namespace ulmora::assets\n";
  return src.str();
}

std::string generate_config(const nlohmann::json& doc) {
  ConfigReader r(doc);
  r.only(doc, "", {"identity", "package", "frontEnd", "packaging", "window", "security", "plugins"});
  const auto& identity = r.section("identity");
  r.only(identity, "identity", {"appName", "appVersion", "identifier"});
  const auto& package = r.section("package");
  r.only(package, "package", {"packageName", "description"});
  const auto& front = r.section("frontEnd");
  r.only(front, "frontEnd", {"devServerUrl", "distFolder"});
  const auto& packaging = r.section("packaging");
  r.only(packaging, "packaging", {"icons"});
  const auto& window = r.section("window");
  r.only(window, "window", {"windowList"});
  const auto& security = r.section("security");
  r.only(security, "security", {"contentSecurityPolicy"});
  const auto& plugins = r.section("plugins");
  r.only(plugins, "plugins", {"updater"});
  if (!plugins.contains("updater") || !plugins.at("updater").is_object())
    ConfigReader::fail("plugins.updater", "an object");
  const auto& updater = plugins.at("updater");
  r.only(updater, "plugins.updater", {"endpoints", "pubkey"});

  std::string version = r.text(identity, "identity", "appVersion");
  if (!is_semver(version)) ConfigReader::fail("identity.appVersion", "a semantic version such as 1.2.3");
  std::vector<std::string> endpoints = r.texts(updater, "plugins.updater", "endpoints");
  for (const auto& e : endpoints) {
    if (e.rfind("https://", 0) != 0) ConfigReader::fail("plugins.updater.endpoints", "https addresses");
  }

  std::ostringstream src;
  src << "// Generated at build time from config/ulmora.conf.json. Do not edit.\n"
      << "#include \"config/app_config.h\"\n\nnamespace {\n\n";
  src << string_array("icons", r.texts(packaging, "packaging", "icons"));
  src << string_array("endpoints", endpoints);

  if (!window.at("windowList").is_array() || window.at("windowList").empty()) {
    ConfigReader::fail("window.windowList", "a non-empty array of windows");
  }
  std::set<std::string> labels;
  src << "constexpr ulmora::WindowConfig windows[] = {\n";
  for (const auto& w : window.at("windowList")) {
    const std::string where = "window.windowList[]";
    if (!w.is_object()) ConfigReader::fail(where, "an object");
    r.only(w, where,
           {"label", "title", "url", "width", "height", "minWidth", "minHeight", "resizable", "decorations", "visible",
            "focus", "center", "maximized", "fullscreen", "alwaysOnTop", "skipTaskbar", "dragDropEnabled",
            "zoomHotkeysEnabled"});
    std::string label = r.text(w, where, "label");
    if (!labels.insert(label).second) throw std::runtime_error("window label " + label + " appears twice");
    int width = r.size(w, where, "width", 800), height = r.size(w, where, "height", 600);
    int min_width = r.size(w, where, "minWidth", 0), min_height = r.size(w, where, "minHeight", 0);
    if (min_width > width || min_height > height) ConfigReader::fail(where, "at least as large as its minimum size");
    auto b = [&](const char* key, bool fallback) { return r.flag(w, where, key, fallback) ? "true" : "false"; };
    src << "    {.label = " << view_literal(label)
        << ",\n     .title = " << view_literal(r.text(w, where, "title", false))
        << ",\n     .url = " << view_literal(r.text(w, where, "url")) << ",\n     .width = " << width
        << ", .height = " << height << ", .min_width = " << min_width << ", .min_height = " << min_height
        << ",\n     .resizable = " << b("resizable", true) << ", .decorations = " << b("decorations", true)
        << ", .visible = " << b("visible", true) << ", .focus = " << b("focus", true)
        << ",\n     .center = " << b("center", false) << ", .maximized = " << b("maximized", false)
        << ", .fullscreen = " << b("fullscreen", false) << ", .always_on_top = " << b("alwaysOnTop", false)
        << ",\n     .skip_taskbar = " << b("skipTaskbar", false)
        << ", .drag_drop_enabled = " << b("dragDropEnabled", true)
        << ", .zoom_hotkeys_enabled = " << b("zoomHotkeysEnabled", false) << "},\n";
  }
  src << "};\n\n}  // namespace\n\n";

  src << "const ulmora::AppConfig& ulmora::app_config() {\n  static constexpr AppConfig config{\n"
      << "      .app_name = " << view_literal(r.text(identity, "identity", "appName")) << ",\n"
      << "      .app_version = " << view_literal(version) << ",\n"
      << "      .identifier = " << view_literal(r.text(identity, "identity", "identifier")) << ",\n"
      << "      .dev_server_url = " << view_literal(r.text(front, "frontEnd", "devServerUrl")) << ",\n"
      << "      .dist_folder = " << view_literal(r.text(front, "frontEnd", "distFolder")) << ",\n"
      << "      .package_name = " << view_literal(r.text(package, "package", "packageName")) << ",\n"
      << "      .description = " << view_literal(r.text(package, "package", "description", false)) << ",\n"
      << "      .icons = " << span_of("icons", r.texts(packaging, "packaging", "icons").empty()) << ",\n"
      << "      .windows = windows,\n"
      << "      .content_security_policy = " << view_literal(r.text(security, "security", "contentSecurityPolicy"))
      << ",\n"
      << "      .updater = {.endpoints = " << span_of("endpoints", endpoints.empty())
      << ", .pubkey = " << view_literal(r.text(updater, "plugins.updater", "pubkey", false)) << "},\n"
      << "  };\n  return config;\n}\n";
  return src.str();
}

std::string generate_text(std::string_view text, std::string_view qualified_function) {
  std::string ns, name;
  split_qualified(qualified_function, ns, name);
  std::ostringstream src;
  src << "// Generated at build time. Do not edit.\n#include <string_view>\n\n";
  if (!ns.empty()) src << "namespace " << ns << " {\n\n";
  src << "std::string_view " << name << "() {\n  static constexpr char text[] =\n    " << cpp_literal(text)
      << ";\n  return std::string_view(text, sizeof text - 1);\n}\n";
  if (!ns.empty()) src << "\n}  // namespace " << ns << "\n";
  return src.str();
}

}  // namespace ulmora::embed
