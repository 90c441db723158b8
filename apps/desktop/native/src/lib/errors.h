#pragma once

#include <stdexcept>
#include <string>

namespace ulmora {

// A command body's failure: `text` goes back to the page unchanged as the
// rejection value.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(std::string text) : std::runtime_error(std::move(text)) {}
  const char* text() const noexcept { return what(); }
};

// A value that does not decode into the type a command expects. The reason is
// the JSON reader's wording ("invalid type: integer `5`, expected a string").
class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(std::string reason) : std::runtime_error(std::move(reason)) {}
};

// An argument that failed to decode; the dispatcher turns it into
// "invalid args `{key}` for command `{command}`: {reason}".
class ArgError : public std::runtime_error {
 public:
  ArgError(std::string key, std::string reason)
      : std::runtime_error(reason), key_(std::move(key)), reason_(std::move(reason)) {}
  const std::string& key() const { return key_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string key_;
  std::string reason_;
};

}  // namespace ulmora
