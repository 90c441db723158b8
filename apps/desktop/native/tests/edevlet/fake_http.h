#pragma once

// An in-memory HTTP client that plays a scripted answer and records what the
// code under test asked of it: the options each client was made with and
// every request. It keeps the real client's contract: the head first, then
// the body in pieces, and a body over the request's cap (announced or
// brought) fails as too large once the sink has seen the piece that passed
// it.

#include "edevlet/bridge.h"
#include "lib/http.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ulmora::testing {

struct FakeHttpAnswer {
  long status = 200;
  std::optional<std::uint64_t> content_length;
  std::vector<std::string> pieces;
  // Thrown after the pieces, as a transfer that breaks off would.
  std::optional<HttpError> error;
};

class FakeHttp {
 public:
  FakeHttpAnswer answer;
  // Thrown by the factory: a client that cannot be built.
  std::optional<HttpError> build_error;

  std::vector<HttpClientOptions> made() {
    std::lock_guard lock(m_);
    return made_;
  }
  std::vector<HttpRequest> requests() {
    std::lock_guard lock(m_);
    return requests_;
  }

  edevlet::HttpClientFactory factory() {
    return [this](HttpClientOptions options) -> std::unique_ptr<HttpClient> {
      std::lock_guard lock(m_);
      made_.push_back(std::move(options));
      if (build_error) throw *build_error;
      return std::make_unique<Client>(*this);
    };
  }

 private:
  class Client final : public HttpClient {
   public:
    explicit Client(FakeHttp& owner) : owner_(owner) {}
    void get(const HttpRequest& request, HttpSink& sink) override {
      FakeHttpAnswer answer;
      {
        std::lock_guard lock(owner_.m_);
        owner_.requests_.push_back(request);
        answer = owner_.answer;
      }
      const std::uint64_t cap = request.limits.max_body_bytes;
      const HttpError too_large("the answer is larger than " + std::to_string(cap) + " bytes",
                                HttpError::Kind::too_large);
      if (!sink.on_response(answer.status, answer.content_length)) throw HttpAborted();
      if (answer.content_length && *answer.content_length > cap) throw too_large;
      std::uint64_t received = 0;
      for (const auto& piece : answer.pieces) {
        if (!sink.on_data(piece)) throw HttpAborted();
        received += piece.size();
        if (received > cap) throw too_large;
      }
      if (answer.error) throw *answer.error;
    }

   private:
    FakeHttp& owner_;
  };

  std::mutex m_;
  std::vector<HttpClientOptions> made_;
  std::vector<HttpRequest> requests_;
};

}  // namespace ulmora::testing
