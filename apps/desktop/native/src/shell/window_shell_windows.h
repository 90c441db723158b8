#pragma once

// The window shell on Windows: one Win32 window holding one WebView2 view.
// What the backend takes from the machine comes in through WebView2Runtime,
// so that a check can put a fake of the runtime in its place.

#include "shell/window_shell.h"

#include <windows.h>

#include "WebView2.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ulmora::shell {

struct WebView2Runtime {
  // Starts creating the browser environment whose profile lives in
  // `user_data_folder` (CreateCoreWebView2EnvironmentWithOptions). Throws
  // SetupError when there is no way to ask (the loader cannot be loaded).
  std::function<HRESULT(PCWSTR user_data_folder, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done)>
      create_environment;
  std::wstring user_data_folder;
  // Tells the user that the WebView2 runtime is not installed and where to
  // get it, and returns once the user has read it.
  std::function<void()> runtime_missing;
  // The program's icon drawn at `size` x `size` pixels, or null; the window
  // owns what it is given.
  std::function<HICON(int size)> load_icon;
  // A stream over a copy of `size` bytes, or null (SHCreateMemStream unless
  // told).
  std::function<IStream*(const BYTE* bytes, UINT size)> memory_stream;
  // Posts a message to the window from another thread (PostMessageW unless
  // told).
  std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> post_message;
};

// What the message box says when the runtime is missing.
std::wstring runtime_missing_text();

// The window shell over `runtime`; make_window_shell passes the real one.
std::unique_ptr<WindowShell> make_webview2_shell(ShellInput input, TestHooks hooks, WebView2Runtime runtime);

}  // namespace ulmora::shell
