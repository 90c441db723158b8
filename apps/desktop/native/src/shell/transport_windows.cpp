// The WebView2 window shell: the page bridge's messages. WebView2's web
// messages carry no reply: each call comes with a number, and its answer goes
// back as a message with the same number in front (bridge.h).

#include "shell/webview2_shell_windows.h"

#include "lib/text_windows.h"

#include <cstdio>

namespace ulmora::shell {

HRESULT WebView2Shell::on_page_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args) return S_OK;
  LPWSTR raw = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&raw))) return S_OK;  // not text: not the bridge's
  const std::string text = take_text(raw);
  LPWSTR raw_source = nullptr;
  std::string source;
  if (SUCCEEDED(args->get_Source(&raw_source))) source = take_text(raw_source);

  std::optional<NumberedMessage> numbered = split_numbered(text);
  if (!numbered) {
    std::fprintf(stderr, "ulmora: dropped a bridge message without a call number\n");
    return S_OK;
  }
  Invocation call = page_call(input_.window->label, origin_of(source), reply_sink(numbered->number), channel_sink(),
                              this, pages_.current());
  route_page_message(std::string(numbered->message), invoke_key_, *input_.dispatcher, std::move(call));
  return S_OK;
}

// A new document: what was asked by the one before is not answered into
// this one, and its work is let go.
void WebView2Shell::new_document() {
  ++document_;
  pages_.next();
}

// The answer goes back as text with the call's number; an answer for a
// document that has since gone (a reload while a task ran) is dropped, so
// that it cannot settle a call of the new document that got the same number.
Responder::Sink WebView2Shell::reply_sink(std::string number) {
  return [this, number = std::move(number), document = document_](bool ok, Json answer) {
    std::wstring text = win::widen(numbered_reply(number, ok, answer));
    thread_.run([this, document, text = std::move(text)] {
      if (!webview_ || document != document_) return;
      HRESULT posted = webview_->PostWebMessageAsString(text.c_str());
      if (FAILED(posted))
        std::fprintf(stderr, "ulmora: an answer did not reach the page: %s\n", hresult_text(posted).c_str());
    });
  };
}

// A channel's messages go to the page's bridge as scripts, for the document
// that opened it only.
Channel::Sink WebView2Shell::channel_sink() {
  return [this, document = document_](const std::string& id, std::uint64_t index, Json message) {
    std::wstring script = win::widen(channel_script(id, index, message));
    thread_.run([this, document, script = std::move(script)] {
      if (webview_ && document == document_) webview_->ExecuteScript(script.c_str(), nullptr);
    });
  };
}

}  // namespace ulmora::shell
