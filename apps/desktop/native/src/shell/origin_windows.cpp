// The WebView2 window shell: the program's own origin, answered from the
// embedded files. Every request the origin's filter catches is answered
// here: one that went unanswered would go on to the network, where
// ulmora.localhost is this computer, and whatever listened on its port 80
// would answer under the program's origin, which holds the bridge's key.

#include "shell/webview2_shell_windows.h"

#include "lib/text_windows.h"

#include <cstdio>
#include <utility>

namespace ulmora::shell {

namespace {

const wchar_t* reason_of(int status) {
  switch (status) {
    case 200:
      return L"OK";
    case 404:
      return L"Not Found";
    case 500:
      return L"Internal Server Error";
    default:
      return L"";
  }
}

assets::Response failure() {
  assets::Response response;
  response.status = 500;
  response.content_type = "text/plain";
  return response;
}

}  // namespace

Origin::Origin(Serve serve, std::function<IStream*(const BYTE* bytes, UINT size)> memory_stream)
    : serve_(std::move(serve)), memory_stream_(std::move(memory_stream)) {}

void Origin::answer(ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) const {
  if (!args) return;
  com::ComPtr<ICoreWebView2WebResourceResponse> answer = response_for(environment, args);
  HRESULT put = answer ? args->put_Response(answer.Get()) : E_FAIL;
  if (FAILED(put)) {
    // The bare failure, which needs nothing but the environment.
    com::ComPtr<ICoreWebView2WebResourceResponse> fallback = make_response(environment, failure());
    put = fallback ? args->put_Response(fallback.Get()) : E_FAIL;
  }
  if (FAILED(put)) {
    std::fprintf(stderr, "ulmora: a request of the program's origin could not be answered: %s\n",
                 hresult_text(put).c_str());
  }
}

// The file asked for, 404 for another origin, 500 when the request cannot
// be read or its answer not made.
com::ComPtr<ICoreWebView2WebResourceResponse> Origin::response_for(
    ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) const {
  com::ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR raw_uri = nullptr;
  if (FAILED(args->get_Request(request.GetAddressOf())) || !request || FAILED(request->get_Uri(&raw_uri))) {
    return make_response(environment, failure());
  }
  const std::string uri = take_text(raw_uri);
  assets::Response response;
  if (origin_of(uri) == kAppOrigin) {
    response = serve_(uri);
  } else {
    response.status = 404;
    response.content_type = "text/plain";
  }
  com::ComPtr<ICoreWebView2WebResourceResponse> answer = make_response(environment, response);
  return answer ? answer : make_response(environment, failure());
}

// Null when WebView2 or the stream under the body cannot be had.
com::ComPtr<ICoreWebView2WebResourceResponse> Origin::make_response(ICoreWebView2Environment* environment,
                                                                    const assets::Response& response) const {
  com::ComPtr<ICoreWebView2WebResourceResponse> answer;
  if (!environment) return answer;
  com::ComPtr<IStream> body;
  if (!response.body.empty()) {
    body.Attach(memory_stream_(response.body.data(), static_cast<UINT>(response.body.size())));
    if (!body) return answer;
  }
  std::string headers = "Content-Type: " + response.content_type;
  for (const auto& [name, value] : response.headers) headers += "\r\n" + name + ": " + value;
  if (FAILED(environment->CreateWebResourceResponse(body.Get(), response.status, reason_of(response.status),
                                                    win::widen(headers).c_str(), answer.GetAddressOf()))) {
    answer.Reset();
  }
  return answer;
}

}  // namespace ulmora::shell
