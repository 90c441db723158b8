/*
 * Turns a configured content security policy into ordered directives, completes script-src and
 * style-src for one page, and writes it back as header text. compose_policy parses the configured
 * text, extends the two directives, then serialises. The nonces it adds come from fill_nonces,
 * which must run on the page body first so that the header and the body carry the same numbers.
 */
#include "assets/csp.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>

namespace ulmora::assets {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Runs of blanks count as one separator and make no empty words: "  a  b " gives {"a","b"}.
std::vector<std::string> split_blanks(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

void add_unique(std::vector<std::string>& sources, std::string_view source) {
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.emplace_back(source);
}

// With nothing to add, the directive is not created, so the page keeps the configured policy.
// 'self' is added only if absent; nonces and hashes are appended without a duplicate check.
void extend(Policy& policy, std::string_view directive, const std::vector<std::string>& nonces,
            const std::vector<std::string_view>& hashes) {
  if (nonces.empty() && hashes.empty()) return;
  auto& sources = policy.ensure(directive);
  add_unique(sources, "'self'");
  for (const auto& n : nonces) sources.push_back("'nonce-" + n + "'");
  for (auto h : hashes) sources.emplace_back(h);
}
}  // namespace

Policy Policy::parse(std::string_view text) {
  Policy policy;
  std::size_t start = 0;
  // `<=` lets the segment after the last ';' be parsed too: "a b;c" gives "a b" and "c", then
  // start reaches size+1. Empty text yields one empty segment and no directives.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    auto words = split_blanks(text.substr(start, end - start));
    if (!words.empty()) {
      std::string name = words.front();
      // Directive names are lower-cased, and their sources keep their case.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      words.erase(words.begin());
      // A repeated directive is ignored by browsers; keeping the first matches
      // what the page would have been held to.
      if (policy.sources(name) == nullptr) policy.directives_.emplace_back(std::move(name), std::move(words));
    }
    start = end + 1;
  }
  return policy;
}

// Exact, case-sensitive match against the stored lower-case names, so callers must pass lower
// case.
std::vector<std::string>* Policy::sources(std::string_view directive) {
  for (auto& [name, sources] : directives_) {
    if (name == directive) return &sources;
  }
  return nullptr;
}

std::vector<std::string>& Policy::ensure(std::string_view directive) {
  if (auto* existing = sources(directive)) return *existing;
  directives_.emplace_back(std::string(directive), std::vector<std::string>{});
  return directives_.back().second;
}

std::string Policy::text() const {
  std::string out;
  for (const auto& [name, sources] : directives_) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& s : sources) {
      out += ' ';
      out += s;
    }
  }
  return out;
}

std::string compose_policy(std::string_view configured, const PageSources& page) {
  Policy policy = Policy::parse(configured);
  extend(policy, "script-src", page.script_nonces, page.script_hashes);
  extend(policy, "style-src", page.style_nonces, page.style_hashes);
  return policy.text();
}

std::vector<std::string> fill_nonces(std::string& body, std::string_view placeholder) {
  std::vector<std::string> nonces;
  if (placeholder.empty()) return nonces;
  static thread_local std::random_device device;
  std::size_t at = 0;
  while ((at = body.find(placeholder, at)) != std::string::npos) {
    // Two 32-bit draws make one 64-bit value, written in decimal.
    std::uint64_t n = (std::uint64_t(device()) << 32) | device();
    std::string text = std::to_string(n);
    body.replace(at, placeholder.size(), text);
    // Resumes the search after the inserted number, whose digits cannot form the placeholder
    // again.
    at += text.size();
    nonces.push_back(std::move(text));
  }
  return nonces;
}

}  // namespace ulmora::assets
