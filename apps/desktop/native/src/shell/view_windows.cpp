// The WebView2 window shell: the view, made in a chain of completion
// handlers on the window's thread, and what it is told to watch.

#include "shell/webview2_shell_windows.h"

#include "lib/text_windows.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace ulmora::shell {

namespace {

// Turns a failed HRESULT into a SetupError carrying the step's text and the result's text;
// set_up_view's throws are caught in the controller handler and handed to fail, so none leaves a
// WebView2 callback.
void check(HRESULT result, const char* what) {
  if (FAILED(result)) throw SetupError(std::string(what) + ": " + hresult_text(result));
}

// WebView2's own entries by their names, which are the English labels in
// lower camel case; a name this table does not know (an entry a later
// runtime adds, "other", "custom", "extension") is no entry it allows.
MenuItem menu_item(std::string_view name) {
  // Pairs one runtime entry name with the MenuItem kind the page session judges it by; several
  // names can share one kind.
  struct Named {
    std::string_view name;
    MenuItem item;
  };
  static constexpr Named kNamed[] = {
      {"cut", MenuItem::cut},
      {"copy", MenuItem::copy},
      {"copyLinkLocation", MenuItem::copy},
      {"copyImage", MenuItem::copy},
      {"copyImageLocation", MenuItem::copy},
      {"paste", MenuItem::paste},
      {"pasteAndMatchStyle", MenuItem::paste},
      {"selectAll", MenuItem::select_all},
      {"undo", MenuItem::undo},
      {"redo", MenuItem::redo},
      {"spellCheck", MenuItem::spelling},
      {"emoji", MenuItem::emoji},
      {"inspectElement", MenuItem::inspect},
  };
  // Exact, case-sensitive match in table order: "copyImage" gives MenuItem::copy, while
  // "CopyImage" or "saveAs" falls through to other.
  for (const auto& named : kNamed) {
    if (name == named.name) return named.item;
  }
  return MenuItem::other;
}

}  // namespace

// Keeps the address so renew can make the view again with the same first page.
void ViewLife::create(std::wstring start_url) {
  start_url_ = std::move(start_url);
  // The environment's completion handler always returns S_OK: a failure is reported through
  // environment_failed, never as the handler's result.
  auto done = com::callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        // A success with no environment is treated as E_POINTER, so the failure text still carries
        // an HRESULT.
        if (FAILED(result) || !environment) {
          environment_failed(FAILED(result) ? result : E_POINTER, false);
          return S_OK;
        }
        environment_ = environment;
        create_controller();
        return S_OK;
      });
  // The runtime's create_environment gets the configured user data folder; if the call fails at
  // once, no handler will run, so environment_failed throws SetupError straight out of create.
  const WebView2Runtime& runtime = parts_.runtime;
  HRESULT started = runtime.create_environment(runtime.user_data_folder.c_str(), done.Get());
  if (FAILED(started)) environment_failed(started, true);
}

// at_once tells the caller's path: true throws SetupError to create's caller, false (inside a
// completion handler) records the text through fail and closes the window.
void ViewLife::environment_failed(HRESULT result, bool at_once) {
  std::string text;
  // ERROR_FILE_NOT_FOUND is read as "no runtime installed"; the optional runtime_missing hook is
  // called only when it is set.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
    if (parts_.runtime.runtime_missing) parts_.runtime.runtime_missing();
    text = "the WebView2 runtime was not found (" + hresult_text(result) + ")";
  } else {
    text = "the WebView2 environment could not be created: " + hresult_text(result);
  }
  if (at_once) throw SetupError(text);
  fail(std::move(text));
}

// Second link of the chain: runs only after environment_ is set by create's handler.
void ViewLife::create_controller() {
  auto done = com::callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
        if (FAILED(result) || !controller) {
          fail("the WebView2 view could not be created: " + hresult_text(FAILED(result) ? result : E_POINTER));
          return S_OK;
        }
        // Stored before the core view is read, so close can still Close this controller when
        // get_CoreWebView2 fails below.
        controller_ = controller;
        if (FAILED(controller_->get_CoreWebView2(webview_.GetAddressOf())) || !webview_) {
          fail("the WebView2 view could not be created");
          return S_OK;
        }
        // Attached before set_up_view so that answers to bridge messages have a view to be posted
        // to as soon as the page can send them.
        parts_.transport.attach(webview_.Get());
        // Exceptions from check become fail here rather than crossing back into WebView2's
        // callback.
        try {
          set_up_view();
        } catch (const std::exception& e) {
          fail(e.what());
        }
        return S_OK;
      });
  HWND hwnd = parts_.window.handle();
  // Without a window handle nothing is asked of WebView2; E_HANDLE stands in so the failure text
  // still has a result.
  HRESULT started = hwnd ? environment_->CreateCoreWebView2Controller(hwnd, done.Get()) : E_HANDLE;
  if (FAILED(started)) fail("the WebView2 view could not be created: " + hresult_text(started));
}

void ViewLife::set_up_view() {
  const WindowConfig& config = parts_.config;
  // Sizes the view to the window's client area before anything loads.
  fit();

  com::ComPtr<ICoreWebView2Settings> settings;
  check(webview_->get_Settings(settings.GetAddressOf()), "the view's settings could not be read");
  // The page zooms through its own command; the browser's zoom keys would
  // change the scale behind its back.
  check(settings->put_IsZoomControlEnabled(config.zoom_hotkeys_enabled ? TRUE : FALSE),
        "the view's zoom keys could not be set");
  // Developer tools follow the test hook only; the status bar is always off.
  settings->put_AreDevToolsEnabled(parts_.hooks.developer_extras ? TRUE : FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  // Settings3 exists only on newer runtimes; where it does, the browser's accelerator keys stay
  // on.
  if (auto keys = com::query<ICoreWebView2Settings3>(settings.Get(), IID_ICoreWebView2Settings3)) {
    keys->put_AreBrowserAcceleratorKeysEnabled(TRUE);
  }

  EventRegistrationToken token;
  // Only requests matching the program's own origin, of every resource context, are routed to
  // Origin::answer; all else goes through WebView2's normal loading.
  const std::wstring filter = win::widen(own_origin_pattern());
  check(webview_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
        "the program's origin could not be claimed");
  check(
      webview_->add_WebResourceRequested(com::callback<ICoreWebView2WebResourceRequestedEventHandler>(
                                             IID_ICoreWebView2WebResourceRequestedEventHandler,
                                             [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                                               parts_.origin.answer(environment_.Get(), args);
                                               return S_OK;
                                             })
                                             .Get(),
                                         &token),
      "the program's origin could not be claimed");
  check(webview_->add_WebMessageReceived(com::callback<ICoreWebView2WebMessageReceivedEventHandler>(
                                             IID_ICoreWebView2WebMessageReceivedEventHandler,
                                             [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                               parts_.transport.received(args);
                                               return S_OK;
                                             })
                                             .Get(),
                                         &token),
        "the page bridge could not be registered");
  // Each new document tells the page session it started, before any of its scripts can send a
  // bridge message.
  check(webview_->add_ContentLoading(com::callback<ICoreWebView2ContentLoadingEventHandler>(
                                         IID_ICoreWebView2ContentLoadingEventHandler,
                                         [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                           parts_.session.document_started();
                                           return S_OK;
                                         })
                                         .Get(),
                                     &token),
        "the page bridge could not be registered");
  // Navigation, window, permission, process and menu watching are added before the first
  // navigation is asked for.
  watch_view();

  // The test script runs once the document's DOM is parsed, with this start's invoke key written
  // into it.
  if (!parts_.hooks.page_script.empty()) {
    const std::wstring probe =
        win::widen("window.addEventListener('DOMContentLoaded',function(){\n" +
                   with_invoke_key(parts_.hooks.page_script, parts_.session.invoke_key()) + "\n});");
    webview_->AddScriptToExecuteOnDocumentCreated(probe.c_str(), nullptr);
  }
  // The bridge goes in before the page's own scripts; the page is asked for
  // only once WebView2 has taken it.
  const std::wstring bridge = win::widen(parts_.session.bridge());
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
void ViewLife::watch_view() {
  EventRegistrationToken token;
  // Builds one NavigationStarting handler per frame kind; the top-level view reports Frame::view,
  // inner frames Frame::inner, so the session can tell them apart.
  auto navigation = [this](Frame frame) {
    return com::callback<ICoreWebView2NavigationStartingEventHandler>(
        IID_ICoreWebView2NavigationStartingEventHandler,
        [this, frame](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
          return on_navigation(args, frame);
        });
  };
  check(webview_->add_NavigationStarting(navigation(Frame::view).Get(), &token),
        "the view's navigation could not be watched");
  check(webview_->add_FrameNavigationStarting(navigation(Frame::inner).Get(), &token),
        "the view's navigation could not be watched");
  check(webview_->add_NewWindowRequested(
            com::callback<ICoreWebView2NewWindowRequestedEventHandler>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return on_new_window(args); })
                .Get(),
            &token),
        "the view's new windows could not be watched");
  // Every permission request, whatever it asks for, gets the one answer grant_permission gives.
  webview_->add_PermissionRequested(com::callback<ICoreWebView2PermissionRequestedEventHandler>(
                                        IID_ICoreWebView2PermissionRequestedEventHandler,
                                        [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                                          if (args) {
                                            args->put_State(parts_.session.grant_permission()
                                                                ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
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

// What follows is the page session's to decide.
HRESULT ViewLife::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  // Only browser and page (render) process exits are passed on; any other kind, or an unreadable
  // one, is ignored here.
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
  if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  // ProcessExit::browser lets the session decide on make_anew, which reaches renew, since the
  // controller does not survive its browser process.
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    parts_.session.process_ended(ProcessExit::browser);
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
    parts_.session.process_ended(ProcessExit::page);
  }
  return S_OK;
}

void ViewLife::reload() {
  if (webview_) webview_->Reload();
}

void ViewLife::go_to(const std::string& address) {
  // Deferred to the window thread, with the address widened now so the queued call owns its copy.
  parts_.thread.later([this, url = win::widen(address)] {
    if (webview_) webview_->Navigate(url.c_str());
  });
}

// Not from inside the dead view's own handler.
void ViewLife::renew() {
  // Deferred so that close does not release the view while still inside one of its own event
  // handlers.
  parts_.thread.later([this] {
    close();
    try {
      // create can throw SetupError synchronously; here that ends the loop through fail instead of
      // escaping the queued task.
      create(start_url_);
    } catch (const std::exception& e) {
      fail(e.what());
    }
  });
}

void ViewLife::close() {
  // Detached first so no answer is posted to a view being closed; then the controller is closed
  // and all three references dropped.
  parts_.transport.detach();
  if (controller_) controller_->Close();
  webview_.Reset();
  controller_.Reset();
  environment_.Reset();
}

void ViewLife::fail(std::string text) {
  // Only the first failure text is kept; later ones still close the window.
  if (!setup_error_) setup_error_ = std::move(text);
  parts_.window.close();
}

void ViewLife::zoom(double factor) {
  // Non-positive factors are ignored rather than passed to the controller.
  if (controller_ && factor > 0) controller_->put_ZoomFactor(factor);
}

void ViewLife::fit() {
  HWND hwnd = parts_.window.handle();
  if (!controller_ || !hwnd) return;
  RECT bounds{};
  // The client rectangle starts at (0,0), so the view fills the whole client area, e.g. 800×600
  // gives bounds {0,0,800,600}.
  GetClientRect(hwnd, &bounds);
  controller_->put_Bounds(bounds);
}

void ViewLife::window_moved() {
  // WebView2 needs this to place its own popups correctly after the window moves.
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void ViewLife::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

HRESULT ViewLife::on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  com::ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  if (!args || FAILED(args->get_MenuItems(items.GetAddressOf())) || !items) return S_OK;
  UINT32 count = 0;
  items->get_Count(&count);
  // An entry that cannot be read is no entry the menu allows.
  std::vector<MenuItem> entries(count, MenuItem::other);
  for (UINT32 i = 0; i < count; ++i) {
    com::ComPtr<ICoreWebView2ContextMenuItem> item;
    if (FAILED(items->GetValueAtIndex(i, item.GetAddressOf())) || !item) continue;
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
    LPWSTR raw_name = nullptr;
    // Separators are recognised by kind, not name; an item whose kind and name both cannot be read
    // stays other.
    if (SUCCEEDED(item->get_Kind(&kind)) && kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR) {
      entries[i] = MenuItem::separator;
    } else if (SUCCEEDED(item->get_Name(&raw_name))) {
      entries[i] = menu_item(take_text(raw_name));
    }
  }
  // menu_keeps answers one bool per entry, indexed like entries.
  const std::vector<bool> keep = parts_.session.menu_keeps(entries);
  // Backwards, so that a removal moves nothing not yet looked at.
  for (UINT32 i = count; i-- > 0;) {
    if (!keep[i]) items->RemoveValueAtIndex(i);
  }
  // Nothing left: no menu at all.
  items->get_Count(&count);
  // Marking the request handled shows no menu at all instead of an empty one.
  if (count == 0) args->put_Handled(TRUE);
  return S_OK;
}

// --- staying on the program's own origin ----------------------------------

// A navigation counts as a followed link as it does on Linux: started by the
// user, and not a redirect of one.
HRESULT ViewLife::on_navigation(ICoreWebView2NavigationStartingEventArgs* args, Frame frame) {
  if (!args) return S_OK;
  LPWSTR raw_uri = nullptr;
  // An address that cannot be read is never allowed: the navigation is cancelled.
  if (FAILED(args->get_Uri(&raw_uri))) {
    args->put_Cancel(TRUE);
    return S_OK;
  }
  const std::string uri = take_text(raw_uri);
  BOOL user = FALSE;
  BOOL redirected = FALSE;
  // An unreadable flag leans toward "not a followed link": user reads as false, redirected as
  // true.
  if (FAILED(args->get_IsUserInitiated(&user))) user = FALSE;
  if (FAILED(args->get_IsRedirected(&redirected))) redirected = TRUE;
  // false: a NavigationStarting event is never a new-window request; only the session decides
  // whether the navigation continues.
  if (!parts_.session.allow_navigation(uri, false, user && !redirected, frame)) args->put_Cancel(TRUE);
  return S_OK;
}

// The program has one window: WebView2 never opens another. A window that a
// script asks for without the user's gesture is not opened anywhere, as the
// Linux view turns such windows off.
HRESULT ViewLife::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  if (!args) return S_OK;
  // Set before anything else, so every early return below still leaves WebView2 opening nothing
  // itself.
  args->put_Handled(TRUE);
  BOOL user = FALSE;
  if (FAILED(args->get_IsUserInitiated(&user))) user = FALSE;
  LPWSTR raw_uri = nullptr;
  // With no readable address the request is dropped without telling the session.
  if (FAILED(args->get_Uri(&raw_uri))) return S_OK;
  parts_.session.new_window(take_text(raw_uri), user);
  return S_OK;
}

}  // namespace ulmora::shell
