#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmora::assets {

// A content security policy as directives with their sources. The directives
// keep the configured order so the header is stable; the order carries no
// meaning to the browser.
class Policy {
 public:
  static Policy parse(std::string_view text);

  std::vector<std::string>* sources(std::string_view directive);
  // The directive's sources, created empty at the end when missing.
  std::vector<std::string>& ensure(std::string_view directive);
  std::size_t size() const { return directives_.size(); }

  // "directive source source; directive source"
  std::string text() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> directives_;
};

// What one HTML response adds to the configured policy.
struct PageSources {
  std::vector<std::string_view> script_hashes;  // global script hashes, then the page's own
  std::vector<std::string_view> style_hashes;
  std::vector<std::string> script_nonces;  // numbers put in place of the page's placeholders
  std::vector<std::string> style_nonces;
};

// The configured policy completed for one page: when the page has any script
// nonce or hash, script-src exists, holds 'self', and gets "'nonce-…'" for
// each nonce and then the hashes; the same for styles in style-src. Every
// other directive is left as configured.
std::string compose_policy(std::string_view configured, const PageSources& page);

// Placeholders a page may carry where a fresh nonce is to be put on every
// response (this front-end has none).
inline constexpr std::string_view kScriptNoncePlaceholder = "__ULMORA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__ULMORA_STYLE_NONCE__";

// Replaces each occurrence of `placeholder` in `body` with a fresh random
// number and returns the numbers in order.
std::vector<std::string> fill_nonces(std::string& body, std::string_view placeholder);

}  // namespace ulmora::assets
