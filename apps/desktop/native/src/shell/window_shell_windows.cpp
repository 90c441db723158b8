// The window shell on Windows: one Win32 window holding one WebView2 view.

#include "shell/window_shell_windows.h"

#include "lib/own_file_windows.h"
#include "lib/page_life.h"
#include "lib/text_windows.h"
#include "shell/bridge.h"
#include "shell/com_callback.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulmora::shell {

namespace {

using com::ComPtr;

constexpr wchar_t kWindowClass[] = L"UlmoraWindow";
// A window message of our own: run the std::function<void()>* in lParam on
// the window's thread.
constexpr UINT kRunOnWindowThread = WM_APP + 1;

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  std::string message = win::system_message(static_cast<DWORD>(hr));
  return message.empty() ? std::string(code) : std::string(code) + ": " + message;
}

// A string that WebView2 allocated for us.
std::string take_text(LPWSTR text) {
  if (!text) return {};
  std::string out = win::narrow(text);
  CoTaskMemFree(text);
  return out;
}

int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The outer size of a window whose client area is `width` x `height`.
SIZE outer_size(int width, int height, DWORD style, DWORD ex_style, UINT dpi) {
  RECT rect{0, 0, width, height};
  AdjustWindowRectExForDpi(&rect, style, FALSE, ex_style, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HICON make_icon(const WindowIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != std::size_t(icon.width) * icon.height * 4) {
    return nullptr;
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // top row first, as the pixels come
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color || !bits) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  // The alpha channel decides; the mask only has to be there.
  std::vector<std::uint8_t> zeros(std::size_t((icon.width + 15) / 16 * 2) * icon.height, 0);
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, zeros.data());
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON handle = mask ? CreateIconIndirect(&info) : nullptr;
  if (mask) DeleteObject(mask);
  DeleteObject(color);
  return handle;
}

class WebView2Shell final : public WindowShell {
 public:
  WebView2Shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime)
      : input_(std::move(input)),
        hooks_(std::move(hooks)),
        runtime_(std::move(runtime)),
        invoke_key_(new_invoke_key()) {}

  ~WebView2Shell() override {
    if (icon_) DestroyIcon(icon_);
  }

  int run() override {
    window_thread_ = GetCurrentThreadId();
    // WebView2 answers on the thread that created it, which must be a
    // single-threaded apartment.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) throw SetupError("COM could not be started on the window's thread: " + hresult_text(com));
    try {
      create_window();
      create_environment();
    } catch (const std::exception& e) {
      close_view();
      if (HWND hwnd = hwnd_.exchange(nullptr)) DestroyWindow(hwnd);
      throw SetupError(e.what());
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    close_view();
    if (setup_error_) throw SetupError(*setup_error_);
    return exit_code_;
  }

  void set_zoom(double factor) override {
    on_window_thread([this, factor] {
      if (controller_ && factor > 0) controller_->put_ZoomFactor(factor);
    });
  }

  void exit(int code) override {
    on_window_thread([this, code] {
      exit_code_ = code;
      if (HWND hwnd = hwnd_.load()) DestroyWindow(hwnd);
    });
  }

 private:
  // --- the window ------------------------------------------------------------

  void create_window() {
    const WindowConfig& config = *input_.window;
    const std::string start_path = "/" + std::string(config.url);
    if (input_.serve(std::string(kAppOrigin) + start_path).served_path != start_path) {
      throw SetupError("the window's page " + std::string(config.url) + " is not among the embedded front-end files");
    }
    start_url_ = win::widen(std::string(kAppOrigin) + start_path);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &WebView2Shell::window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw SetupError("the window class could not be registered: " + win::system_message(GetLastError()));
    }

    style_ = config.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!config.resizable) style_ &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    ex_style_ = 0;
    if (config.always_on_top) ex_style_ |= WS_EX_TOPMOST;
    if (config.skip_taskbar) ex_style_ |= WS_EX_TOOLWINDOW;

    // Sizes in the configuration are logical pixels: scaled by the display's
    // factor, and meant for the view, not the frame around it.
    const UINT dpi = GetDpiForSystem();
    SIZE size = outer_size(scaled(config.width, dpi), scaled(config.height, dpi), style_, ex_style_, dpi);
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (config.center) {
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      x = work.left + (work.right - work.left - size.cx) / 2;
      y = work.top + (work.bottom - work.top - size.cy) / 2;
    }
    const std::wstring title = win::widen(config.title);
    HWND hwnd = CreateWindowExW(ex_style_, kWindowClass, title.c_str(), style_, x, y, size.cx, size.cy, nullptr,
                                nullptr, instance, this);
    if (!hwnd) throw SetupError("the window could not be created: " + win::system_message(GetLastError()));
    hwnd_ = hwnd;
    // The window may have landed on a display of another scale.
    const UINT window_dpi = GetDpiForWindow(hwnd);
    if (window_dpi != dpi) {
      size = outer_size(scaled(config.width, window_dpi), scaled(config.height, window_dpi), style_, ex_style_,
                        window_dpi);
      SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (input_.icon && (icon_ = make_icon(*input_.icon))) {
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    if (config.visible) {
      int show = config.maximized || config.fullscreen ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
      if (!config.focus) show = SW_SHOWNOACTIVATE;
      ShowWindow(hwnd, show);
      UpdateWindow(hwnd);
    }
  }

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WebView2Shell*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
      case kRunOnWindowThread: {
        std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lparam));
        (*fn)();
        return 0;
      }
      case WM_GETMINMAXINFO: {
        const WindowConfig& config = *self->input_.window;
        if (config.min_width > 0 || config.min_height > 0) {
          const UINT dpi = GetDpiForWindow(hwnd);
          SIZE least = outer_size(scaled(config.min_width, dpi), scaled(config.min_height, dpi), self->style_,
                                  self->ex_style_, dpi);
          auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
          info->ptMinTrackSize.x = least.cx;
          info->ptMinTrackSize.y = least.cy;
        }
        return 0;
      }
      case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_SIZE:
        self->fit_view();
        return 0;
      case WM_MOVE:
        if (self->controller_) self->controller_->NotifyParentWindowPositionChanged();
        return 0;
      case WM_SETFOCUS:
        if (self->controller_) self->controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
      case WM_DESTROY:
        self->hwnd_ = nullptr;
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }

  void fit_view() {
    HWND hwnd = hwnd_.load();
    if (!controller_ || !hwnd) return;
    RECT bounds{};
    GetClientRect(hwnd, &bounds);
    controller_->put_Bounds(bounds);
  }

  // Runs `fn` on the window's thread: at once when called there, else posted
  // to the window as a message of our own. Once the window has gone there is
  // nothing to run it on, and it is dropped.
  void on_window_thread(std::function<void()> fn) {
    if (GetCurrentThreadId() == window_thread_) {
      fn();
      return;
    }
    auto* heap = new std::function<void()>(std::move(fn));
    HWND hwnd = hwnd_.load();
    if (!hwnd || !PostMessageW(hwnd, kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(heap))) delete heap;
  }

  // Ends the event loop because the view could not be made; run() then
  // throws SetupError with `text`.
  void fail(std::string text) {
    if (!setup_error_) setup_error_ = std::move(text);
    if (HWND hwnd = hwnd_.load()) {
      DestroyWindow(hwnd);
    } else {
      PostQuitMessage(0);
    }
  }

  void close_view() {
    if (controller_) controller_->Close();
    webview_.Reset();
    controller_.Reset();
    environment_.Reset();
  }

  // --- the view, made in a chain of completion handlers ------------------

  void create_environment() {
    auto done = com::callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
          if (FAILED(result) || !environment) {
            environment_failed(FAILED(result) ? result : E_POINTER, false);
            return S_OK;
          }
          environment_ = environment;
          create_controller();
          return S_OK;
        });
    HRESULT started = runtime_.create_environment(runtime_.user_data_folder.c_str(), done.Get());
    if (FAILED(started)) environment_failed(started, true);
  }

  void environment_failed(HRESULT result, bool at_once) {
    std::string text;
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
      if (runtime_.runtime_missing) runtime_.runtime_missing();
      text = "the WebView2 runtime was not found (" + hresult_text(result) + ")";
    } else {
      text = "the WebView2 environment could not be created: " + hresult_text(result);
    }
    if (at_once) throw SetupError(text);
    fail(std::move(text));
  }

  void create_controller() {
    auto done = com::callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [this](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
          if (FAILED(result) || !controller) {
            fail("the WebView2 view could not be created: " + hresult_text(FAILED(result) ? result : E_POINTER));
            return S_OK;
          }
          controller_ = controller;
          if (FAILED(controller_->get_CoreWebView2(webview_.GetAddressOf())) || !webview_) {
            fail("the WebView2 view could not be created");
            return S_OK;
          }
          try {
            set_up_view();
          } catch (const std::exception& e) {
            fail(e.what());
          }
          return S_OK;
        });
    HWND hwnd = hwnd_.load();
    HRESULT started = hwnd ? environment_->CreateCoreWebView2Controller(hwnd, done.Get()) : E_HANDLE;
    if (FAILED(started)) fail("the WebView2 view could not be created: " + hresult_text(started));
  }

  static void check(HRESULT result, const char* what) {
    if (FAILED(result)) throw SetupError(std::string(what) + ": " + hresult_text(result));
  }

  void set_up_view() {
    const WindowConfig& config = *input_.window;
    fit_view();

    ComPtr<ICoreWebView2Settings> settings;
    check(webview_->get_Settings(settings.GetAddressOf()), "the view's settings could not be read");
    // The page zooms through its own command; the browser's zoom keys would
    // change the scale behind its back.
    check(settings->put_IsZoomControlEnabled(config.zoom_hotkeys_enabled ? TRUE : FALSE),
          "the view's zoom keys could not be set");
    settings->put_AreDevToolsEnabled(hooks_.developer_extras ? TRUE : FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    if (auto keys = com::query<ICoreWebView2Settings3>(settings.Get(), IID_ICoreWebView2Settings3)) {
      keys->put_AreBrowserAcceleratorKeysEnabled(TRUE);
    }

    EventRegistrationToken token;
    const std::wstring filter = win::widen(std::string(kAppOrigin) + "/*");
    check(webview_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
          "the program's origin could not be claimed");
    check(webview_->add_WebResourceRequested(
              com::callback<ICoreWebView2WebResourceRequestedEventHandler>(
                  IID_ICoreWebView2WebResourceRequestedEventHandler,
                  [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                    return on_resource_request(args);
                  })
                  .Get(),
              &token),
          "the program's origin could not be claimed");
    check(webview_->add_WebMessageReceived(com::callback<ICoreWebView2WebMessageReceivedEventHandler>(
                                               IID_ICoreWebView2WebMessageReceivedEventHandler,
                                               [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                                 return on_page_message(args);
                                               })
                                               .Get(),
                                           &token),
          "the page bridge could not be registered");
    check(webview_->add_ContentLoading(com::callback<ICoreWebView2ContentLoadingEventHandler>(
                                           IID_ICoreWebView2ContentLoadingEventHandler,
                                           [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                             // A new document: what was asked by the one before is not
                                             // answered into this one.
                                             ++document_;
                                             // Work it queued and that has not begun is dropped, and
                                             // what still runs holds no worker the new page needs.
                                             page_->end();
                                             page_ = std::make_shared<PageLife>();
                                             return S_OK;
                                           })
                                           .Get(),
                                       &token),
          "the page bridge could not be registered");

    auto navigation = com::callback<ICoreWebView2NavigationStartingEventHandler>(
        IID_ICoreWebView2NavigationStartingEventHandler,
        [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return on_navigation(args); });
    check(webview_->add_NavigationStarting(navigation.Get(), &token), "the view's navigation could not be watched");
    check(webview_->add_FrameNavigationStarting(navigation.Get(), &token),
          "the view's navigation could not be watched");
    check(webview_->add_NewWindowRequested(com::callback<ICoreWebView2NewWindowRequestedEventHandler>(
                                               IID_ICoreWebView2NewWindowRequestedEventHandler,
                                               [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                                 return on_new_window(args);
                                               })
                                               .Get(),
                                           &token),
          "the view's new windows could not be watched");
    // The page asks for nothing beyond what it has; camera, location and the
    // like are refused without a prompt the clerk would not understand.
    webview_->add_PermissionRequested(com::callback<ICoreWebView2PermissionRequestedEventHandler>(
                                          IID_ICoreWebView2PermissionRequestedEventHandler,
                                          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                                            if (args) args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
                                            return S_OK;
                                          })
                                          .Get(),
                                      &token);

    webview_->add_ProcessFailed(
        com::callback<ICoreWebView2ProcessFailedEventHandler>(
            IID_ICoreWebView2ProcessFailedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(args); })
            .Get(),
        &token);

    if (!hooks_.page_script.empty()) {
      const std::wstring probe =
          win::widen("window.addEventListener('DOMContentLoaded',function(){\n" + hooks_.page_script + "\n});");
      webview_->AddScriptToExecuteOnDocumentCreated(probe.c_str(), nullptr);
    }
    // The bridge goes in before the page's own scripts; the page is asked for
    // only once WebView2 has taken it.
    const std::wstring bridge = win::widen(bridge_script(invoke_key_));
    check(webview_->AddScriptToExecuteOnDocumentCreated(
              bridge.c_str(), com::callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
                                  IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                  [this](HRESULT result, LPCWSTR) -> HRESULT {
                                    if (FAILED(result)) {
                                      fail("the page bridge could not be added: " + hresult_text(result));
                                    } else if (webview_) {
                                      webview_->Navigate(start_url_.c_str());
                                    }
                                    return S_OK;
                                  })
                                  .Get()),
          "the page bridge could not be added");
  }

  // Brings the page back after its process crashed, but not in a loop if it
  // crashes at once again.
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;
    if (!args || FAILED(args->get_ProcessFailedKind(&kind)) ||
        kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
      return S_OK;
    }
    std::fprintf(stderr, "ulmora: the page's process ended unexpectedly\n");
    const ULONGLONG now = GetTickCount64();
    if (webview_ && (!last_crash_ || now - *last_crash_ > 10'000)) webview_->Reload();
    last_crash_ = now;
    return S_OK;
  }

  // --- the program's own origin -------------------------------------------

  HRESULT on_resource_request(ICoreWebView2WebResourceRequestedEventArgs* args) {
    if (!args || !environment_) return S_OK;
    ComPtr<ICoreWebView2WebResourceRequest> request;
    LPWSTR raw_uri = nullptr;
    if (FAILED(args->get_Request(request.GetAddressOf())) || !request || FAILED(request->get_Uri(&raw_uri))) {
      return S_OK;
    }
    const std::string uri = take_text(raw_uri);
    assets::Response response;
    if (origin_of(uri) == kAppOrigin) {
      response = input_.serve(uri);
    } else {
      response.status = 404;
      response.content_type = "text/plain";
    }
    std::string headers = "Content-Type: " + response.content_type;
    for (const auto& [name, value] : response.headers) headers += "\r\n" + name + ": " + value;
    ComPtr<IStream> body;
    body.Attach(SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
    const wchar_t* reason = response.status == 200 ? L"OK" : response.status == 404 ? L"Not Found" : L"";
    ComPtr<ICoreWebView2WebResourceResponse> answer;
    if (SUCCEEDED(environment_->CreateWebResourceResponse(body.Get(), response.status, reason,
                                                          win::widen(headers).c_str(), answer.GetAddressOf()))) {
      args->put_Response(answer.Get());
    }
    return S_OK;
  }

  // --- the page bridge ------------------------------------------------------

  HRESULT on_page_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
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
    Invocation call;
    call.window = std::string(input_.window->label);
    call.origin = origin_of(source);
    call.responder = Responder(reply_sink(numbered->number));
    call.shell = this;
    call.page = page_;
    call.channel_sink = [this, document = document_](const std::string& id, std::uint64_t index, Json message) {
      std::wstring script = win::widen(channel_script(id, index, message));
      on_window_thread([this, document, script = std::move(script)] {
        if (webview_ && document == document_) webview_->ExecuteScript(script.c_str(), nullptr);
      });
    };
    Routed routed =
        route_page_message(std::string(numbered->message), invoke_key_, *input_.dispatcher, std::move(call));
    if (routed.dropped) std::fprintf(stderr, "ulmora: dropped a bridge message %s\n", routed.why.c_str());
    return S_OK;
  }

  // The answer goes back as text with the call's number; an answer for a
  // document that has since gone (a reload while a task ran) is dropped, so
  // that it cannot settle a call of the new document that got the same
  // number.
  Responder::Sink reply_sink(std::string number) {
    return [this, number = std::move(number), document = document_](bool ok, Json answer) {
      std::wstring text = win::widen(number + " " + reply_text(ok, answer));
      on_window_thread([this, document, text = std::move(text)] {
        if (webview_ && document == document_) webview_->PostWebMessageAsString(text.c_str());
      });
    };
  }

  // --- staying on the program's own origin -----------------------------------

  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
    if (!args) return S_OK;
    LPWSTR raw_uri = nullptr;
    if (FAILED(args->get_Uri(&raw_uri))) {
      args->put_Cancel(TRUE);
      return S_OK;
    }
    const std::string uri = take_text(raw_uri);
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    switch (decide_navigation(uri, false, user)) {
      case Navigation::allow:
        break;
      case Navigation::open_externally:
        args->put_Cancel(TRUE);
        open_externally(*input_.dispatcher, uri, input_.window->label, this);
        break;
      case Navigation::refuse:
        args->put_Cancel(TRUE);
        break;
    }
    return S_OK;
  }

  HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
    if (!args) return S_OK;
    // The program has one window: WebView2 never opens another.
    args->put_Handled(TRUE);
    LPWSTR raw_uri = nullptr;
    if (FAILED(args->get_Uri(&raw_uri))) return S_OK;
    const std::string uri = take_text(raw_uri);
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    if (decide_navigation(uri, true, user) == Navigation::open_externally) {
      open_externally(*input_.dispatcher, uri, input_.window->label, this);
    }
    return S_OK;
  }

  ShellInput input_;
  TestHooks hooks_;
  WebView2Runtime runtime_;
  std::string invoke_key_;
  std::wstring start_url_;
  DWORD window_thread_ = 0;
  std::atomic<HWND> hwnd_{nullptr};
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  HICON icon_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  // Counts the documents the view has loaded; read and written on the
  // window's thread only.
  std::uint64_t document_ = 0;
  std::shared_ptr<PageLife> page_ = std::make_shared<PageLife>();
  std::optional<std::string> setup_error_;
  std::optional<ULONGLONG> last_crash_;
  int exit_code_ = 0;
};

// The folder the program was started from.
std::wstring program_folder() {
  std::wstring path = win::own_file();
  auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

using CreateEnvironmentWithOptions = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// WebView2's loader, loaded by its full path from beside the program, never
// from wherever the search order would find a DLL of that name.
HRESULT create_environment_from_loader(PCWSTR user_data_folder,
                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  static HMODULE loader = nullptr;
  const std::wstring path = program_folder() + L"\\WebView2Loader.dll";
  if (!loader) loader = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!loader) {
    throw SetupError("WebView2Loader.dll could not be loaded from beside the program (" + win::narrow(path) +
                     "): " + win::system_message(GetLastError()));
  }
  auto create = reinterpret_cast<CreateEnvironmentWithOptions>(
      reinterpret_cast<void (*)()>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!create) throw SetupError("WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions");
  return create(nullptr, user_data_folder, nullptr, done);
}

std::optional<std::wstring> local_app_data() {
  PWSTR path = nullptr;
  std::optional<std::wstring> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path)) && path) folder = path;
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::optional<NumberedMessage> split_numbered(std::string_view text) {
  auto space = text.find(' ');
  if (space == 0 || space == std::string_view::npos || space > 16) return std::nullopt;
  for (char c : text.substr(0, space)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return NumberedMessage{std::string(text.substr(0, space)), text.substr(space + 1)};
}

std::wstring runtime_missing_text() {
  return L"Could not find the WebView2 Runtime.\n\n"
         L"Ulmora needs the Microsoft Edge WebView2 Runtime. Download it from "
         L"https://developer.microsoft.com/microsoft-edge/webview2/ and start Ulmora again.";
}

std::unique_ptr<WindowShell> make_webview2_shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime) {
  if (!input.config || !input.window || !input.dispatcher || !input.serve || !runtime.create_environment) {
    throw ShellError("the shell was built without its configuration");
  }
  return std::make_unique<WebView2Shell>(std::move(input), std::move(hooks), std::move(runtime));
}

std::unique_ptr<WindowShell> make_window_shell(ShellInput input, TestHooks hooks) {
  // Sharp at any display scale: the window sizes itself by each display's
  // factor rather than letting the system stretch it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  // An ordinary, lasting profile: the page keeps this computer's settings in
  // its local storage and expects them after a restart.
  std::optional<std::wstring> data = local_app_data();
  if (!data || !input.config) throw ShellError("the local application data folder is not available");
  WebView2Runtime runtime;
  runtime.user_data_folder = *data + L"\\" + win::widen(input.config->identifier);
  runtime.create_environment = &create_environment_from_loader;
  const std::wstring title = win::widen(input.config->app_name);
  runtime.runtime_missing = [title] {
    MessageBoxW(nullptr, runtime_missing_text().c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  };
  return make_webview2_shell(std::move(input), std::move(hooks), std::move(runtime));
}

}  // namespace ulmora::shell
