/*
 * Fakes the WebView2 runtime so the Windows window shell can be checked without it. Environment
 * creates one Controller around one WebView and gives it to the shell's completion handler at
 * once, so setup finishes before the shell's call returns. The shell's requests land in public
 * fields: navigations, scripts, posted messages, filters, settings, zoom factors and bounds. Its
 * event handlers are stored, one per event. A check then raises an event through WebView's
 * helpers, which build the event's args object, invoke the stored handler and return the args, so
 * the check can read what the shell set on them. Every class here takes IUnknown from Com, which
 * starts with one reference owned by the ComPtr that make returns.
 */
#pragma once

// A recording fake of the WebView2 runtime: the SDK's own interfaces,
// implemented by test doubles that keep what the window shell asked of them
// and let a check raise the view's events as WebView2 would.

#include "lib/text_windows.h"
#include "shell/com_callback.h"
#include "webview2_stubs.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace ulmora::fake {

using shell::com::ComPtr;

// IUnknown for a stub: answers the interfaces listed, counts references.
template <class Stub>
class Com : public Stub {
 public:
  // The IIDs QueryInterface accepts besides IUnknown; the list must outlive the object, which
  // holds for the IID globals it is given.
  explicit Com(std::initializer_list<const IID*> iids) : iids_(iids) {}
  virtual ~Com() = default;

  // IUnknown or a listed IID gives back this object as Stub and adds a reference the caller must
  // release. Any other IID nulls *out and gives E_NOINTERFACE, so a shell asking for a newer
  // interface than listed sees it missing.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID* iid : iids_) known = known || IsEqualIID(riid, *iid);
    if (!known) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Stub*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The object deletes itself when the count reaches zero; the virtual destructor makes that
  // delete run the derived class's destructor and free its members.
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::vector<const IID*> iids_;
  // Starts at one: this is the reference that make adopts without an AddRef.
  std::atomic<ULONG> refs_{1};
};

template <class T, class... A>
ComPtr<T> make(A&&... args) {
  ComPtr<T> object;
  // Attach takes over the constructor's one reference instead of adding another, so dropping the
  // returned ComPtr frees the object unless a handler or out parameter still holds it.
  object.Attach(new T(std::forward<A>(args)...));
  return object;
}

// `object` handed out through an out parameter of one of its bases, with the
// reference the caller then owns.
template <class T, class I>
HRESULT hand_out(const ComPtr<T>& object, I** out) {
  *out = object.Get();
  // The out parameter carries a reference of its own, separate from the one the ComPtr keeps, so
  // each is released on its own; a null object gives null with S_OK.
  if (*out) (*out)->AddRef();
  return S_OK;
}

// A text handed out as WebView2 does: the caller frees it with CoTaskMemFree.
inline LPWSTR co_text(const std::wstring& text) {
  // One extra character for the terminator: L"ab" allocates and copies 3 wide characters, which is
  // 6 bytes.
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return out;
}

class Settings final : public Com<StubSettings3> {
 public:
  // One object answers all three settings interfaces, so a setting written through one version
  // reads back through another.
  Settings() : Com({&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3}) {}
  // WebView2's own defaults.
  BOOL zoom_control = TRUE;
  BOOL dev_tools = TRUE;
  BOOL accelerator_keys = TRUE;
  BOOL status_bar = TRUE;

  // Each accessor stores or reads the field and returns S_OK through a comma expression; the
  // status bar has a setter only, so its field is read by the check directly.
  HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) override { return *value = zoom_control, S_OK; }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override { return zoom_control = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override { return *value = dev_tools, S_OK; }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override { return dev_tools = value, S_OK; }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override { return status_bar = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) override {
    return *value = accelerator_keys, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override {
    return accelerator_keys = value, S_OK;
  }
};

class Request final : public Com<StubWebResourceRequest> {
 public:
  explicit Request(std::wstring uri) : Com({&IID_ICoreWebView2WebResourceRequest}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    // A check sets uri_result to make get_Uri fail with that HRESULT and hand out no text.
    if (FAILED(uri_result)) return uri_result;
    return *uri = co_text(uri_), S_OK;
  }
  HRESULT uri_result = S_OK;

 private:
  std::wstring uri_;
};

// What the shell answered one request with.
class Response final : public Com<StubWebResourceResponse> {
 public:
  // A null reason or null headers become empty. The stream is rewound to its start and then read
  // in 4096-byte chunks until a read fails or returns 0 bytes; a 10000-byte body arrives as 4096,
  // 4096 and 1808 bytes.
  Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
      : Com({&IID_ICoreWebView2WebResourceResponse}),
        status(status),
        reason(reason ? reason : L""),
        headers(headers ? win::narrow(headers) : "") {
    if (!content) return;
    LARGE_INTEGER start{};
    content->Seek(start, STREAM_SEEK_SET, nullptr);
    char chunk[4096];
    ULONG read = 0;
    while (SUCCEEDED(content->Read(chunk, sizeof chunk, &read)) && read > 0) body.append(chunk, read);
  }
  int status;
  std::wstring reason;
  std::string headers;  // "Name: value" lines joined by CR LF
  std::string body;

  // The value of one header, or nullopt.
  std::optional<std::string> header(std::string_view name) const {
    // Walks the CR LF lines. For example, with "Content-Type: text/html\r\nCache-Control:
    // no-store", header("Cache-Control") returns "no-store".
    std::string_view rest = headers;
    while (!rest.empty()) {
      auto end = rest.find("\r\n");
      std::string_view line = rest.substr(0, end);
      auto colon = line.find(": ");
      // The name must match exactly, case included, and the first matching line wins; lines
      // without ": " are skipped.
      if (colon != std::string_view::npos && line.substr(0, colon) == name) return std::string(line.substr(colon + 2));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 2);
    }
    return std::nullopt;
  }
};

class ResourceRequestArgs final : public Com<StubWebResourceRequestedEventArgs> {
 public:
  explicit ResourceRequestArgs(std::wstring uri)
      : Com({&IID_ICoreWebView2WebResourceRequestedEventArgs}), request_(make<Request>(std::move(uri))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    if (FAILED(request_result)) return request_result;
    return hand_out(request_, request);
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // Every attempt is counted, refused ones included. With refused_puts = 2, the first two calls
    // give E_INVALIDARG and store nothing; the third is stored, and puts reads 3.
    ++puts;
    if (refused_puts > 0) return --refused_puts, E_INVALIDARG;
    // Stored as the fake Response that Environment::CreateWebResourceResponse produces, so a check
    // can read its status, headers and body.
    this->response = static_cast<Response*>(response);
    return S_OK;
  }
  ComPtr<Response> response;
  // A failing value here makes get_Request return it before anything is handed out.
  HRESULT request_result = S_OK;
  int refused_puts = 0;  // put_Response fails this many times first
  int puts = 0;
  ComPtr<Request> request_;
};

class MessageArgs final : public Com<StubWebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::wstring text, std::wstring source)
      : Com({&IID_ICoreWebView2WebMessageReceivedEventArgs}), text_(std::move(text)), source_(std::move(source)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return *source = co_text(source_), S_OK; }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override { return *text = co_text(text_), S_OK; }

 private:
  std::wstring text_, source_;
};

class NavigationArgs final : public Com<StubNavigationStartingEventArgs> {
 public:
  NavigationArgs(std::wstring uri, BOOL user, BOOL redirected)
      : Com({&IID_ICoreWebView2NavigationStartingEventArgs}),
        uri_(std::move(uri)),
        user_(user),
        redirected_(redirected) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = co_text(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override { return *user = user_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override { return *redirected = redirected_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return *cancel = this->cancel, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return this->cancel = cancel, S_OK; }
  // Public, so a check reads after the handler whether the shell cancelled the navigation.
  BOOL cancel = FALSE;

 private:
  std::wstring uri_;
  BOOL user_;
  BOOL redirected_;
};

class NewWindowArgs final : public Com<StubNewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::wstring uri, BOOL user)
      : Com({&IID_ICoreWebView2NewWindowRequestedEventArgs}), uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = co_text(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override { return *user = user_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return this->handled = handled, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return *handled = this->handled, S_OK; }
  // Read by a check after the handler to see whether the shell took the new window on itself.
  BOOL handled = FALSE;

 private:
  std::wstring uri_;
  BOOL user_;
};

class ProcessFailedArgs final : public Com<StubProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
      : Com({&IID_ICoreWebView2ProcessFailedEventArgs}), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    return *kind = kind_, S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// One entry of the right-click menu; a separator has the name "-".
class ContextMenuItem final : public Com<StubContextMenuItem> {
 public:
  explicit ContextMenuItem(std::wstring name) : Com({&IID_ICoreWebView2ContextMenuItem}), name_(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override { return *name = co_text(name_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* kind) override {
    *kind = name_ == L"-" ? COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR : COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
    return S_OK;
  }

 private:
  std::wstring name_;
};

class ContextMenuItems final : public Com<StubContextMenuItemCollection> {
 public:
  explicit ContextMenuItems(const std::vector<std::wstring>& names)
      : Com({&IID_ICoreWebView2ContextMenuItemCollection}), names(names) {}
  // Shrinks as the shell removes entries, so after the handler it shows exactly the menu that
  // would appear.
  std::vector<std::wstring> names;  // what is left of the menu
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* count) override {
    return *count = static_cast<UINT32>(names.size()), S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, ICoreWebView2ContextMenuItem** item) override {
    if (index >= names.size()) return E_INVALIDARG;
    // A new item is made on every call; only its name comes from the list.
    return hand_out(make<ContextMenuItem>(names[index]), item);
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) override {
    if (index >= names.size()) return E_INVALIDARG;
    // Later entries move down by one. Removing index 1 from {a, b, c} leaves {a, c}, with c now at
    // index 1.
    names.erase(names.begin() + index);
    return S_OK;
  }
};

class ContextMenuArgs final : public Com<StubContextMenuRequestedEventArgs> {
 public:
  explicit ContextMenuArgs(const std::vector<std::wstring>& names)
      : Com({&IID_ICoreWebView2ContextMenuRequestedEventArgs}), items(make<ContextMenuItems>(names)) {}
  ComPtr<ContextMenuItems> items;
  BOOL handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** out) override {
    return hand_out(items, out);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return handled = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return *value = handled, S_OK; }
};

class WebView final : public Com<StubWebView11> {
 public:
  WebView()
      : Com({&IID_ICoreWebView2, &IID_ICoreWebView2_2, &IID_ICoreWebView2_3, &IID_ICoreWebView2_4, &IID_ICoreWebView2_5,
             &IID_ICoreWebView2_6, &IID_ICoreWebView2_7, &IID_ICoreWebView2_8, &IID_ICoreWebView2_9,
             &IID_ICoreWebView2_10, &IID_ICoreWebView2_11}),
        settings(make<Settings>()) {}

  ComPtr<Settings> settings;
  std::vector<std::wstring> filters;
  std::vector<std::wstring> document_scripts;
  // Every Navigate call is recorded, including ones refused through navigate_result.
  std::vector<std::wstring> navigations;
  std::vector<std::wstring> posted;    // PostWebMessageAsString
  std::vector<std::wstring> executed;  // ExecuteScript
  std::wstring source;
  int reloads = 0;
  HRESULT navigate_result = S_OK;  // what Navigate answers
  // Runs after source has changed, so it sees the new address; it is not run when navigate_result
  // fails.
  std::function<void()> on_navigate;

  ComPtr<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
  ComPtr<ICoreWebView2WebMessageReceivedEventHandler> message_received;
  ComPtr<ICoreWebView2ContentLoadingEventHandler> content_loading;
  ComPtr<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  ComPtr<ICoreWebView2NavigationStartingEventHandler> frame_navigation_starting;
  ComPtr<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested;
  ComPtr<ICoreWebView2PermissionRequestedEventHandler> permission_requested;
  ComPtr<ICoreWebView2ProcessFailedEventHandler> process_failed;
  ComPtr<ICoreWebView2ContextMenuRequestedEventHandler> context_menu_requested;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override { return hand_out(settings, out); }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return *uri = co_text(source), S_OK; }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    navigations.push_back(uri);
    // On failure the address is still recorded, but source stays as it was.
    if (FAILED(navigate_result)) return navigate_result;
    source = uri;
    if (on_navigate) on_navigate();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    ++reloads;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
    filters.push_back(uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override {
    document_scripts.push_back(script);
    // The completion handler runs before this returns, with the id "script-1" every time.
    if (done) done->Invoke(S_OK, L"script-1");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done) override {
    executed.push_back(script);
    // The completion handler runs at once, with "null" as the script's result.
    if (done) done->Invoke(S_OK, L"null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    posted.push_back(text);
    return S_OK;
  }

// Each add_ keeps the handler in its member through a ComPtr, which adds a reference, and gives
// the token value 1. A second registration for the same event replaces the first.
#define ULMORA_FAKE_EVENT(name, type, member)                                                   \
  HRESULT STDMETHODCALLTYPE add_##name(type* handler, EventRegistrationToken* token) override { \
    member = handler;                                                                           \
    token->value = 1;                                                                           \
    return S_OK;                                                                                \
  }
  ULMORA_FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resource_requested)
  ULMORA_FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, message_received)
  ULMORA_FAKE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading)
  ULMORA_FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigation_starting)
  ULMORA_FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frame_navigation_starting)
  ULMORA_FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_requested)
  ULMORA_FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permission_requested)
  ULMORA_FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed)
  ULMORA_FAKE_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler, context_menu_requested)
#undef ULMORA_FAKE_EVENT

  // --- events, raised as WebView2 raises them on the window's thread -------

  ComPtr<ResourceRequestArgs> request(const std::wstring& uri,
                                      const std::function<void(ResourceRequestArgs&)>& prepare = nullptr) {
    // prepare runs before the handler, so a check can set request_result or refused_puts on the
    // args the shell will see.
    auto args = make<ResourceRequestArgs>(uri);
    if (prepare) prepare(*args.Get());
    // With no handler registered, the args come back unchanged.
    if (resource_requested) resource_requested->Invoke(this, args.Get());
    return args;
  }
  void message(const std::wstring& text) {
    // The current source is sent as the message's origin, so a Navigate changes the origin later
    // messages carry.
    auto args = make<MessageArgs>(text, source);
    if (message_received) message_received->Invoke(this, args.Get());
  }
  // A new document starts loading (a reload).
  void new_document() {
    // Raised with null args.
    if (content_loading) content_loading->Invoke(this, nullptr);
  }
  ComPtr<NavigationArgs> navigation_start(const std::wstring& uri, BOOL user, bool frame = false,
                                          BOOL redirected = FALSE) {
    auto args = make<NavigationArgs>(uri, user, redirected);
    // The frame flag picks the FrameNavigationStarting handler instead of the view's own; both
    // receive the same kind of args.
    auto& handler = frame ? frame_navigation_starting : navigation_starting;
    if (handler) handler->Invoke(this, args.Get());
    return args;
  }
  void process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    auto args = make<ProcessFailedArgs>(kind);
    if (process_failed) process_failed->Invoke(this, args.Get());
  }
  // A right-click whose menu would hold `names`.
  ComPtr<ContextMenuArgs> context_menu(const std::vector<std::wstring>& names) {
    auto args = make<ContextMenuArgs>(names);
    if (context_menu_requested) context_menu_requested->Invoke(this, args.Get());
    return args;
  }
  ComPtr<NewWindowArgs> new_window(const std::wstring& uri, BOOL user) {
    auto args = make<NewWindowArgs>(uri, user);
    if (new_window_requested) new_window_requested->Invoke(this, args.Get());
    return args;
  }
};

class Controller final : public Com<StubController> {
 public:
  explicit Controller(ComPtr<WebView> view) : Com({&IID_ICoreWebView2Controller}), view(std::move(view)) {}
  ComPtr<WebView> view;
  // Every zoom factor the shell set, in order.
  std::vector<double> zoom_factors;
  RECT bounds{};
  // Set by Close, so a check can see whether the shell closed the view.
  bool closed = false;

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override { return hand_out(view, out); }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override {
    zoom_factors.push_back(factor);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override { return bounds = value, S_OK; }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override { return closed = true, S_OK; }
};

class Environment final : public Com<StubEnvironment> {
 public:
  Environment() : Com({&IID_ICoreWebView2Environment}), controller(make<Controller>(make<WebView>())) {}
  ComPtr<Controller> controller;
  HWND parent = nullptr;
  int refused_responses = 0;  // CreateWebResourceResponse fails this many times first

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent_window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
    parent = parent_window;
    // The completion handler runs before this returns, and its HRESULT is what this call returns.
    // Every call hands out the same controller.
    return done->Invoke(S_OK, controller.Get());
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    // Each refusal uses up one of refused_responses and returns E_OUTOFMEMORY without writing
    // *out.
    if (refused_responses > 0) return --refused_responses, E_OUTOFMEMORY;
    auto response = make<Response>(content, status, reason, headers);
    *out = response.Detach();
    return S_OK;
  }
};

}  // namespace ulmora::fake
