// The window shell on Windows: one Win32 window holding one WebView2 view.
// This file: the window, its scaling and its message loop.

#include "shell/webview2_shell_windows.h"

#include "lib/own_file_windows.h"
#include "lib/text_windows.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace ulmora::shell {

namespace {

// The class is registered on the first create; a later create meets ERROR_CLASS_ALREADY_EXISTS and
// reuses it, because create treats that error as success.
constexpr wchar_t kWindowClass[] = L"UlmoraWindow";
// A window message of our own: run what other threads queued for the window.
constexpr UINT kRunQueued = WM_APP + 1;
// The icon resource of the program's own module.
constexpr WORD kIconResource = 32512;

// MulDiv multiplies and divides without overflow and rounds to nearest: 800 logical pixels at 144
// dpi become 800 * 144 / 96 = 1200.
int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The outer size of a window whose client area is `width` x `height`.
SIZE outer_size(int width, int height, DWORD style, DWORD ex_style, UINT dpi) {
  RECT rect{0, 0, width, height};
  // Grows the rectangle by the caption and borders that this style, extended style and scale add;
  // FALSE says the window has no menu bar.
  AdjustWindowRectExForDpi(&rect, style, FALSE, ex_style, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Turns a top-down RGBA picture into an icon the caller owns, or returns nullptr when the sizes
// don't match the pixel count or any GDI call fails.
HICON make_icon(const WindowIcon& icon) {
  // A 16 x 16 picture must carry exactly 16 * 16 * 4 = 1024 bytes.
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
  // The masks store each pixel in memory as blue, green, red, alpha, so red and blue swap on the
  // way in.
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  // The alpha channel decides; the mask only has to be there.
  std::vector<std::uint8_t> zeros(std::size_t((icon.width + 15) / 16 * 2) * icon.height, 0);
  // Monochrome rows are padded to 16 bits: a width of 20 gives (20 + 15) / 16 * 2 = 4 bytes per
  // row.
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, zeros.data());
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON handle = mask ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are freed here whether or not the icon was
  // made.
  if (mask) DeleteObject(mask);
  DeleteObject(color);
  return handle;
}

// The program's icon, drawn from its resource at `size` pixels.
HICON program_icon(int size) {
  // Yields nullptr when the resource can't be loaded at that size; set_icons then falls back to
  // the configured picture.
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

// Writes the code as eight uppercase hex digits and appends the system's message only when it has
// one.
std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  std::string message = win::system_message(static_cast<DWORD>(hr));
  return message.empty() ? std::string(code) : std::string(code) + ": " + message;
}

// Takes ownership of a COM-allocated string: narrows it, then frees it with CoTaskMemFree; null
// gives an empty string.
std::string take_text(LPWSTR text) {
  if (!text) return {};
  std::string out = win::narrow(text);
  CoTaskMemFree(text);
  return out;
}

AppWindow::AppWindow(const WindowConfig& config, const std::optional<WindowIcon>& icon, const WebView2Runtime& runtime,
                     MainThread& thread, Events events)
    : config_(config), icon_(icon), runtime_(runtime), thread_(thread), events_(std::move(events)) {}

// Frees only the icons set_icons kept; the window itself goes through close or DestroyWindow.
AppWindow::~AppWindow() {
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_) DestroyIcon(small_icon_);
}

// Throws SetupError when the class can't be registered or the window can't be made; on success
// hwnd_ is set and the thread is attached before the window is shown.
void AppWindow::create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &AppWindow::window_proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw SetupError("the window class could not be registered: " + win::system_message(GetLastError()));
  }

  style_ = config_.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
  // Without a thick frame or maximize box the user can't resize or maximize the window.
  if (!config_.resizable) style_ &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  ex_style_ = 0;
  if (config_.always_on_top) ex_style_ |= WS_EX_TOPMOST;
  // A tool window gets no taskbar button.
  if (config_.skip_taskbar) ex_style_ |= WS_EX_TOOLWINDOW;

  // Sizes in the configuration are logical pixels: scaled by the display's
  // factor, and meant for the view, not the frame around it.
  const UINT dpi = GetDpiForSystem();
  // 800 x 600 logical at 120 dpi is a 1000 x 750 client area, then framed by outer_size.
  SIZE size = outer_size(scaled(config_.width, dpi), scaled(config_.height, dpi), style_, ex_style_, dpi);
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (config_.center) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area rather than the whole screen: a work area 1920 wide and a window
    // 1000 wide give x = 460.
    x = work.left + (work.right - work.left - size.cx) / 2;
    y = work.top + (work.bottom - work.top - size.cy) / 2;
  }
  const std::wstring title = win::widen(config_.title);
  HWND hwnd = CreateWindowExW(ex_style_, kWindowClass, title.c_str(), style_, x, y, size.cx, size.cy, nullptr, nullptr,
                              instance, this);
  if (!hwnd) throw SetupError("the window could not be created: " + win::system_message(GetLastError()));
  hwnd_ = hwnd;
  // From here other threads can post kRunQueued to the window through runtime_.post_message.
  thread_.attach(hwnd, kRunQueued, runtime_.post_message);
  // The window may have landed on a display of another scale.
  const UINT window_dpi = GetDpiForWindow(hwnd);
  if (window_dpi != dpi) {
    size = outer_size(scaled(config_.width, window_dpi), scaled(config_.height, window_dpi), style_, ex_style_,
                      window_dpi);
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  set_icons(window_dpi);
  if (config_.visible) {
    // fullscreen is only shown as maximized; with focus off, SW_SHOWNOACTIVATE wins, so maximized
    // plus no focus shows at normal size.
    int show = config_.maximized || config_.fullscreen ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (!config_.focus) show = SW_SHOWNOACTIVATE;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
  }
}

// With a window, DestroyWindow leads to WM_DESTROY, which posts the quit; without one, the quit is
// posted at once, so run's loop ends either way.
void AppWindow::close() {
  if (HWND hwnd = hwnd_.load()) {
    DestroyWindow(hwnd);
  } else {
    PostQuitMessage(0);
  }
}

// The title bar's and the taskbar's icons, drawn at the sizes the window's
// display scale asks for; the context's picture only where the program's
// resource has none.
void AppWindow::set_icons(UINT dpi) {
  HWND hwnd = hwnd_.load();
  if (!hwnd) return;
  const int sizes[] = {GetSystemMetricsForDpi(SM_CXICON, dpi), GetSystemMetricsForDpi(SM_CXSMICON, dpi)};
  const WPARAM kinds[] = {ICON_BIG, ICON_SMALL};
  HICON* held[] = {&big_icon_, &small_icon_};
  for (int i = 0; i < 2; ++i) {
    // A fresh icon is made per size: the resource first, the configured picture second.
    HICON icon = runtime_.load_icon ? runtime_.load_icon(sizes[i]) : nullptr;
    if (!icon && icon_) icon = make_icon(*icon_);
    // With neither source the window keeps whatever icon it had.
    if (!icon) continue;
    SendMessageW(hwnd, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
    // The old icon is destroyed only after WM_SETICON has replaced it, so the window never holds a
    // destroyed icon.
    if (*held[i]) DestroyIcon(*held[i]);
    *held[i] = icon;
  }
}

// Messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no pointer and
// go to DefWindowProcW.
LRESULT CALLBACK AppWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<AppWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case kRunQueued:
      self->thread_.drain();
      return 0;
    case WM_GETMINMAXINFO: {
      const WindowConfig& config = self->config_;
      // Applied when either minimum is set; a zero minimum scales to 0, leaving only the frame in
      // that direction.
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
      // The system's suggested rectangle keeps the window at the same logical size on the new
      // display; HIWORD(wparam) is the new scale.
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      self->set_icons(HIWORD(wparam));
      return 0;
    }
    // Size, move and focus go to the events, which the shell's constructor wires to the view.
    case WM_SIZE:
      self->events_.resized();
      return 0;
    case WM_MOVE:
      self->events_.moved();
      return 0;
    case WM_SETFOCUS:
      self->events_.focused();
      return 0;
    // The mouse's back and forward buttons, and the keyboard's browser keys,
    // where they reach the window rather than the view: one step through the
    // page's own history, never the view's.
    case WM_XBUTTONUP:
      // XBUTTON1 steps back and any other X button forward; WM_XBUTTONUP expects TRUE when
      // handled.
      self->events_.history(GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? HistoryStep::back : HistoryStep::forward);
      return TRUE;
    case WM_APPCOMMAND:
      switch (GET_APPCOMMAND_LPARAM(lparam)) {
        case APPCOMMAND_BROWSER_BACKWARD:
          self->events_.history(HistoryStep::back);
          return TRUE;
        case APPCOMMAND_BROWSER_FORWARD:
          self->events_.history(HistoryStep::forward);
          return TRUE;
        default:
          // Other app commands go on to the default handling.
          return DefWindowProcW(hwnd, message, wparam, lparam);
      }
    case WM_DESTROY:
      // Clearing hwnd_ first makes a later close post the quit itself, and detach stops posts to
      // the dead window.
      self->hwnd_ = nullptr;
      self->thread_.detach();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// The event lambdas capture `this`, so they reach view_ and session_ only through window messages,
// after create.
WebView2Shell::WebView2Shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime)
    : input_(std::move(input)),
      hooks_(std::move(hooks)),
      runtime_(std::move(runtime)),
      session_(*this, *input_.dispatcher, {std::string(input_.window->label), this, hooks_.developer_extras}),
      window_(*input_.window, input_.icon, runtime_, thread_,
              {[this] { view_.fit(); }, [this] { view_.window_moved(); }, [this] { view_.focus(); },
               [this](HistoryStep step) { session_.history_button(step); }}),
      origin_(input_.serve, runtime_.memory_stream),
      transport_(session_),
      view_({*input_.window, hooks_, runtime_, window_, thread_, session_, origin_, transport_}) {}

// Runs on the thread that called bind; a setup failure tears down the view, thread link and window
// before rethrowing as SetupError.
int WebView2Shell::run() {
  thread_.bind();
  // WebView2 answers on the thread that created it, which must be a
  // single-threaded apartment.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) throw SetupError("COM could not be started on the window's thread: " + hresult_text(com));
  try {
    const std::wstring start = win::widen(start_address(input_));
    window_.create();
    view_.create(start);
  } catch (const std::exception& e) {
    view_.close();
    thread_.detach();
    // The handle is null when create threw before the window existed.
    if (HWND hwnd = window_.handle()) DestroyWindow(hwnd);
    throw SetupError(e.what());
  }
  // Messages, and the work other threads queue for the window.
  const HANDLE wake = thread_.wake_event();
  for (bool running = true; running;) {
    MSG msg;
    // Every waiting message is handled before the wait, since the wait wakes on input already
    // queued.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        running = false;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!running) break;
    // Work other threads queued is run between batches of messages.
    thread_.drain_if_queued();
    // Without a wake event the count is 0 and only messages wake the loop; INFINITE sleeps until
    // one of them arrives.
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  view_.close();
  // A view that failed after setup turns the normal exit into a SetupError.
  if (view_.setup_error()) throw SetupError(*view_.setup_error());
  return exit_code_;
}

void WebView2Shell::set_zoom(double factor) {
  // The zoom is applied inside thread_.run rather than directly, the same path exit uses.
  thread_.run([this, factor] { view_.zoom(factor); });
}

void WebView2Shell::exit(int code) {
  // Setting the code before DestroyWindow matters: WM_DESTROY posts the quit, and run then returns
  // exit_code_.
  thread_.run([this, code] {
    exit_code_ = code;
    if (HWND hwnd = window_.handle()) DestroyWindow(hwnd);
  });
}

namespace {

// The folder the program was started from.
std::wstring program_folder() {
  std::wstring path = win::own_file();
  auto slash = path.find_last_of(L"\\/");
  // With no separator the folder is empty and the loader path becomes just "\WebView2Loader.dll".
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

using CreateEnvironmentWithOptions = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// WebView2's loader, loaded by its full path from beside the program, never
// from wherever the search order would find a DLL of that name.
HRESULT create_environment_from_loader(PCWSTR user_data_folder,
                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  // Loaded once and kept for the life of the process; later calls reuse the handle.
  static HMODULE loader = nullptr;
  const std::wstring path = program_folder() + L"\\WebView2Loader.dll";
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH also looks for the DLL's own dependencies in
  // its folder.
  if (!loader) loader = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!loader) {
    throw SetupError("WebView2Loader.dll could not be loaded from beside the program (" + win::narrow(path) +
                     "): " + win::system_message(GetLastError()));
  }
  // The cast goes through a plain function pointer to turn GetProcAddress's result into the typed
  // signature.
  auto create = reinterpret_cast<CreateEnvironmentWithOptions>(
      reinterpret_cast<void (*)()>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!create) throw SetupError("WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions");
  // A null browser folder means the installed runtime; the user data folder is passed on, and no
  // options are set.
  return create(nullptr, user_data_folder, nullptr, done);
}

std::optional<std::wstring> local_app_data() {
  PWSTR path = nullptr;
  std::optional<std::wstring> folder;
  // KF_FLAG_CREATE makes the folder if it is missing; the path is freed on failure too, since
  // CoTaskMemFree accepts null.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path)) && path) folder = path;
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::wstring runtime_missing_text() {
  return L"Could not find the WebView2 Runtime.\n\n"
         L"Ulmora needs the Microsoft Edge WebView2 Runtime. Download it from "
         L"https://developer.microsoft.com/microsoft-edge/webview2/ and start Ulmora again.";
}

// Throws ShellError when a required input is missing; a caller may supply its own memory stream
// and post functions, and the system's are used otherwise.
std::unique_ptr<WindowShell> make_webview2_shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime) {
  if (!input.config || !input.window || !input.dispatcher || !input.serve || !runtime.create_environment) {
    throw ShellError("the shell was built without its configuration");
  }
  if (!runtime.memory_stream) runtime.memory_stream = &SHCreateMemStream;
  if (!runtime.post_message) runtime.post_message = &PostMessageW;
  return std::make_unique<WebView2Shell>(std::move(input), std::move(hooks), std::move(runtime));
}

std::unique_ptr<WindowShell> make_window_shell(ShellInput input, TestHooks hooks) {
  // Sharp at any display scale: the window sizes itself by each display's
  // factor rather than letting the system stretch it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  // An ordinary, lasting profile: the page keeps this computer's settings in
  // its local storage and expects them after a restart.
  std::optional<std::wstring> data = local_app_data();
  // config is checked here because it is dereferenced before make_webview2_shell checks it.
  if (!data || !input.config) throw ShellError("the local application data folder is not available");
  WebView2Runtime runtime;
  // An identifier "a.b" gives "<local app data>\a.b".
  runtime.user_data_folder = *data + L"\\" + win::widen(input.config->identifier);
  runtime.create_environment = &create_environment_from_loader;
  const std::wstring title = win::widen(input.config->app_name);
  // The title is captured by value so it outlives this function.
  runtime.runtime_missing = [title] {
    MessageBoxW(nullptr, runtime_missing_text().c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  };
  runtime.load_icon = &program_icon;
  return make_webview2_shell(std::move(input), std::move(hooks), std::move(runtime));
}

}  // namespace ulmora::shell
