// The WebView2 window shell: the page bridge's messages. WebView2's web
// messages carry no reply: each call comes with a number, and its answer goes
// back as a message with the same number in front (bridge.h).

#include "shell/webview2_shell_windows.h"

#include "lib/text_windows.h"

#include <cstdio>

namespace ulmora::shell {

void Transport::received(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args) return;
  LPWSTR raw = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&raw))) return;  // not text: not the bridge's
  const std::string text = take_text(raw);
  LPWSTR raw_source = nullptr;
  std::string source;
  if (SUCCEEDED(args->get_Source(&raw_source))) source = take_text(raw_source);
  session_.numbered_message(text, origin_of(source), [this](const std::string& answer) { post(answer); });
}

void Transport::post(const std::string& text) {
  if (!webview_) return;
  HRESULT posted = webview_->PostWebMessageAsString(win::widen(text).c_str());
  if (FAILED(posted))
    std::fprintf(stderr, "ulmora: an answer did not reach the page: %s\n", hresult_text(posted).c_str());
}

void Transport::run_script(const std::string& script) {
  if (webview_) webview_->ExecuteScript(win::widen(script).c_str(), nullptr);
}

}  // namespace ulmora::shell
