#pragma once

// The WebView2 window shell's objects, each with its own state and file: the
// window and its scaling (window_shell_windows.cpp), the view's life
// (view_windows.cpp), the program's origin (origin_windows.cpp) and the
// message transport (transport_windows.cpp). What the page's life decides is
// the page session's (page_session.h); these only speak Win32 and WebView2.

#include "shell/com_callback.h"
#include "shell/main_thread_windows.h"
#include "shell/page_session.h"
#include "shell/window_shell_windows.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace ulmora::shell {

// "0x80070002: The system cannot find the file specified."
std::string hresult_text(HRESULT hr);

// A string that WebView2 allocated for us.
std::string take_text(LPWSTR text);

// The Win32 window: its size in logical pixels at each display's scale, its
// icons, and the message loop's own wake-up. What happens to the window is
// told on, for the view it holds.
class AppWindow {
 public:
  struct Events {
    std::function<void()> resized, moved, focused;
    std::function<void(HistoryStep)> history;  // the mouse's or the keyboard's back and forward
  };

  AppWindow(const WindowConfig& config, const std::optional<WindowIcon>& icon, const WebView2Runtime& runtime,
            MainThread& thread, Events events);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Throws SetupError.
  void create();
  HWND handle() const { return hwnd_.load(); }
  // Ends the window, and with it the event loop; without a window, the loop
  // is ended all the same.
  void close();

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void set_icons(UINT dpi);

  const WindowConfig& config_;
  const std::optional<WindowIcon>& icon_;
  const WebView2Runtime& runtime_;
  MainThread& thread_;
  Events events_;
  std::atomic<HWND> hwnd_{nullptr};
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
};

// The program's own origin, answered from the embedded files.
class Origin {
 public:
  using Serve = std::function<assets::Response(std::string_view uri)>;
  Origin(Serve serve, std::function<IStream*(const BYTE* bytes, UINT size)> memory_stream);

  // Answers every request the origin's filter catches.
  void answer(ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) const;

 private:
  com::ComPtr<ICoreWebView2WebResourceResponse> response_for(ICoreWebView2Environment* environment,
                                                             ICoreWebView2WebResourceRequestedEventArgs* args) const;
  com::ComPtr<ICoreWebView2WebResourceResponse> make_response(ICoreWebView2Environment* environment,
                                                              const assets::Response& response) const;

  Serve serve_;
  std::function<IStream*(const BYTE*, UINT)> memory_stream_;
};

// The page bridge's messages, both ways, through the view it is attached to.
class Transport {
 public:
  explicit Transport(PageSession& session) : session_(session) {}

  void attach(ICoreWebView2* webview) { webview_ = webview; }
  void detach() { webview_.Reset(); }
  void received(ICoreWebView2WebMessageReceivedEventArgs* args);
  void post(const std::string& text);
  void run_script(const std::string& script);

 private:
  PageSession& session_;
  com::ComPtr<ICoreWebView2> webview_;
};

// The view's life: made in a chain of completion handlers on the window's
// thread, watched, closed, and made anew when the browser's process went.
class ViewLife {
 public:
  struct Parts {
    const WindowConfig& config;
    const TestHooks& hooks;
    const WebView2Runtime& runtime;
    AppWindow& window;
    MainThread& thread;
    PageSession& session;
    const Origin& origin;
    Transport& transport;
  };
  explicit ViewLife(Parts parts) : parts_(std::move(parts)) {}

  // Starts the chain that ends in asking for `start_url`; throws SetupError
  // when it cannot even start.
  void create(std::wstring start_url);
  void close();
  // Closes the view and makes it again, once the handler that asks has
  // returned.
  void renew();
  void reload();
  // Goes to `address`, once the handler that asks has returned.
  void go_to(const std::string& address);
  void zoom(double factor);
  // The window's news.
  void fit();
  void window_moved();
  void focus();
  // Why the view could not be made, once the event loop has ended for it.
  const std::optional<std::string>& setup_error() const { return setup_error_; }

 private:
  void environment_failed(HRESULT result, bool at_once);
  void create_controller();
  void set_up_view();
  void watch_view();
  // Ends the event loop because the view could not be made.
  void fail(std::string text);
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  HRESULT on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args);
  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args, Frame frame);
  HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);

  Parts parts_;
  std::wstring start_url_;
  com::ComPtr<ICoreWebView2Environment> environment_;
  com::ComPtr<ICoreWebView2Controller> controller_;
  com::ComPtr<ICoreWebView2> webview_;
  std::optional<std::string> setup_error_;
};

// The window shell: its objects put together, and the event loop.
class WebView2Shell final : public WindowShell, PageView {
 public:
  WebView2Shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime);

  int run() override;
  void set_zoom(double factor) override;
  void exit(int code) override;

 private:
  // What the page session asks of the view.
  void on_window_thread(std::function<void()> fn) override { thread_.run(std::move(fn)); }
  void run_script(const std::string& script) override { transport_.run_script(script); }
  void reload() override { view_.reload(); }
  void make_anew() override { view_.renew(); }
  void go_to(const std::string& address) override { view_.go_to(address); }

  ShellInput input_;
  TestHooks hooks_;
  WebView2Runtime runtime_;
  MainThread thread_;
  PageSession session_;
  AppWindow window_;
  Origin origin_;
  Transport transport_;
  ViewLife view_;
  int exit_code_ = 0;
};

}  // namespace ulmora::shell
