// The WebView2 window shell: the view, made in a chain of completion
// handlers on the window's thread, and what it is told to watch.

#include "shell/webview2_shell_windows.h"

#include "lib/text_windows.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace ulmora::shell {

namespace {

void check(HRESULT result, const char* what) {
  if (FAILED(result)) throw SetupError(std::string(what) + ": " + hresult_text(result));
}

// Entries of WebView2's own right-click menu that the Linux window does not
// offer either: moving through the history or reloading (the page has one
// place), opening another window, and saving (a page, a link, an image or a
// medium) behind save_download's back. Editing, spelling and copying stay.
bool offered_in_menu(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kDropped = {
      "back",         "forward",    "reload",      "stop",        "openLinkInNewWindow", "openLinkInNewTab",
      "saveAs",       "saveLinkAs", "saveImageAs", "saveMediaAs", "saveFrameAs",         "print",
      "createQrCode", "webCapture"};
  for (std::string_view dropped : kDropped) {
    if (name == dropped) return false;
  }
  return true;
}

bool is_separator(ICoreWebView2ContextMenuItem* item) {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
  return item && SUCCEEDED(item->get_Kind(&kind)) && kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR;
}

}  // namespace

void WebView2Shell::create_environment() {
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

void WebView2Shell::environment_failed(HRESULT result, bool at_once) {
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

void WebView2Shell::create_controller() {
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

void WebView2Shell::set_up_view() {
  const WindowConfig& config = *input_.window;
  fit_view();

  com::ComPtr<ICoreWebView2Settings> settings;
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
  check(
      webview_->add_WebResourceRequested(com::callback<ICoreWebView2WebResourceRequestedEventHandler>(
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
                                           new_document();
                                           return S_OK;
                                         })
                                         .Get(),
                                     &token),
        "the page bridge could not be registered");
  watch_view();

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
                                    HRESULT asked = webview_->Navigate(start_url_.c_str());
                                    if (FAILED(asked)) fail("the page could not be opened: " + hresult_text(asked));
                                  }
                                  return S_OK;
                                })
                                .Get()),
        "the page bridge could not be added");
}

// Where the view may go, what it may open, ask for and offer, and what
// becomes of it when one of its processes ends.
void WebView2Shell::watch_view() {
  EventRegistrationToken token;
  auto navigation = com::callback<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return on_navigation(args); });
  check(webview_->add_NavigationStarting(navigation.Get(), &token), "the view's navigation could not be watched");
  check(webview_->add_FrameNavigationStarting(navigation.Get(), &token), "the view's navigation could not be watched");
  check(webview_->add_NewWindowRequested(
            com::callback<ICoreWebView2NewWindowRequestedEventHandler>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return on_new_window(args); })
                .Get(),
            &token),
        "the view's new windows could not be watched");
  webview_->add_PermissionRequested(com::callback<ICoreWebView2PermissionRequestedEventHandler>(
                                        IID_ICoreWebView2PermissionRequestedEventHandler,
                                        [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                                          if (args) {
                                            args->put_State(grant_permission() ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                                                               : COREWEBVIEW2_PERMISSION_STATE_DENY);
                                          }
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
  // A runtime older than the menu's event shows its whole menu.
  if (auto menus = com::query<ICoreWebView2_11>(webview_.Get(), IID_ICoreWebView2_11)) {
    menus->add_ContextMenuRequested(
        com::callback<ICoreWebView2ContextMenuRequestedEventHandler>(
            IID_ICoreWebView2ContextMenuRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) { return on_context_menu(args); })
            .Get(),
        &token);
  }
}

// The page went with its process, whichever ended: what it asked for is
// no one's now. The view comes back, but not in a loop if it ends at once
// again: a page whose process ended is reloaded; when the browser's own
// process ended, everything made in it went too, and the view is made anew
// in the same window.
HRESULT WebView2Shell::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
  if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  const bool browser = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  if (!browser && kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) return S_OK;
  new_document();
  std::fprintf(stderr, "ulmora: the %s process ended unexpectedly\n", browser ? "browser's" : "page's");
  if (!crashes_.bring_back()) return S_OK;
  if (!browser) {
    if (webview_) webview_->Reload();
    return S_OK;
  }
  // Not from inside the dead view's own handler.
  thread_.later([this] {
    close_view();
    try {
      create_environment();
    } catch (const std::exception& e) {
      fail(e.what());
    }
  });
  return S_OK;
}

HRESULT WebView2Shell::on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  com::ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  if (!args || FAILED(args->get_MenuItems(items.GetAddressOf())) || !items) return S_OK;
  UINT32 count = 0;
  items->get_Count(&count);
  // Backwards, so that a removal moves nothing not yet looked at; a
  // separator goes when it would stand first, last or beside another.
  bool separator_after = true;
  for (UINT32 i = count; i-- > 0;) {
    com::ComPtr<ICoreWebView2ContextMenuItem> item;
    if (FAILED(items->GetValueAtIndex(i, item.GetAddressOf())) || !item) continue;
    LPWSTR raw_name = nullptr;
    const std::string name = SUCCEEDED(item->get_Name(&raw_name)) ? take_text(raw_name) : std::string();
    const bool separator = is_separator(item.Get());
    if (separator ? separator_after : !offered_in_menu(name)) {
      items->RemoveValueAtIndex(i);
      continue;
    }
    separator_after = separator;
  }
  items->get_Count(&count);
  if (count > 0) {
    com::ComPtr<ICoreWebView2ContextMenuItem> first;
    if (SUCCEEDED(items->GetValueAtIndex(0, first.GetAddressOf())) && is_separator(first.Get())) {
      items->RemoveValueAtIndex(0);
      --count;
    }
  }
  // Nothing left: no menu at all.
  if (count == 0) args->put_Handled(TRUE);
  return S_OK;
}

// --- staying on the program's own origin ----------------------------------

// A navigation counts as a followed link as it does on Linux: started by the
// user, and not a redirect of one.
HRESULT WebView2Shell::on_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  if (!args) return S_OK;
  LPWSTR raw_uri = nullptr;
  if (FAILED(args->get_Uri(&raw_uri))) {
    args->put_Cancel(TRUE);
    return S_OK;
  }
  const std::string uri = take_text(raw_uri);
  BOOL user = FALSE;
  BOOL redirected = FALSE;
  if (FAILED(args->get_IsUserInitiated(&user))) user = FALSE;
  if (FAILED(args->get_IsRedirected(&redirected))) redirected = TRUE;
  switch (decide_navigation(uri, false, user && !redirected)) {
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

// The program has one window: WebView2 never opens another. A window that a
// script asks for without the user's gesture is not opened anywhere, as the
// Linux view turns such windows off.
HRESULT WebView2Shell::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  if (!args) return S_OK;
  args->put_Handled(TRUE);
  BOOL user = FALSE;
  if (FAILED(args->get_IsUserInitiated(&user)) || !user) return S_OK;
  LPWSTR raw_uri = nullptr;
  if (FAILED(args->get_Uri(&raw_uri))) return S_OK;
  const std::string uri = take_text(raw_uri);
  if (decide_navigation(uri, true, true) == Navigation::open_externally) {
    open_externally(*input_.dispatcher, uri, input_.window->label, this);
  }
  return S_OK;
}

}  // namespace ulmora::shell
