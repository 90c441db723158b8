#pragma once

// The WebView2 window shell's own declarations, shared by its files: the
// window and its scaling (window_shell_windows.cpp), the view's creation
// chain (view_windows.cpp), serving the program's origin
// (origin_windows.cpp) and the message transport (transport_windows.cpp).

#include "shell/bridge.h"
#include "shell/com_callback.h"
#include "shell/main_thread_windows.h"
#include "shell/window_shell_windows.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace ulmora::shell {

// "0x80070002: The system cannot find the file specified."
std::string hresult_text(HRESULT hr);

// A string that WebView2 allocated for us.
std::string take_text(LPWSTR text);

class WebView2Shell final : public WindowShell {
 public:
  WebView2Shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime);
  ~WebView2Shell() override;

  int run() override;
  void set_zoom(double factor) override;
  void exit(int code) override;

 private:
  // --- the window and its scaling (window_shell_windows.cpp) -------------
  void create_window();
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void set_icons(UINT dpi);
  void fit_view();
  // Ends the event loop because the view could not be made; run() then
  // throws SetupError with `text`.
  void fail(std::string text);
  void close_view();

  // --- the view, made in a chain of completion handlers (view_windows.cpp)
  void create_environment();
  void environment_failed(HRESULT result, bool at_once);
  void create_controller();
  void set_up_view();
  void watch_view();
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  HRESULT on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args);
  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);

  // --- the program's own origin (origin_windows.cpp) ----------------------
  HRESULT on_resource_request(ICoreWebView2WebResourceRequestedEventArgs* args);
  com::ComPtr<ICoreWebView2WebResourceResponse> response_for(ICoreWebView2WebResourceRequestedEventArgs* args);
  com::ComPtr<ICoreWebView2WebResourceResponse> make_response(const assets::Response& response);

  // --- the message transport (transport_windows.cpp) ----------------------
  HRESULT on_page_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  Responder::Sink reply_sink(std::string number);
  Channel::Sink channel_sink();
  void new_document();

  ShellInput input_;
  TestHooks hooks_;
  WebView2Runtime runtime_;
  std::string invoke_key_;
  std::wstring start_url_;
  MainThread thread_;
  std::atomic<HWND> hwnd_{nullptr};
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  com::ComPtr<ICoreWebView2Environment> environment_;
  com::ComPtr<ICoreWebView2Controller> controller_;
  com::ComPtr<ICoreWebView2> webview_;
  // Counts the documents the view has loaded; read and written on the
  // window's thread only.
  std::uint64_t document_ = 0;
  PageLives pages_;
  CrashGuard crashes_;
  std::optional<std::string> setup_error_;
  int exit_code_ = 0;
};

}  // namespace ulmora::shell
