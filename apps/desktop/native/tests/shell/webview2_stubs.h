/*
 * Gives each WebView2 COM interface the shell uses a base class that defines all of that
 * interface's methods and leaves every out-parameter unwritten. None of these classes defines
 * QueryInterface, AddRef or Release, so each one stays abstract. It can only serve as the base of
 * a fake that adds the IUnknown methods and overrides the calls a test expects. The web view stub
 * has two layers: the StubWebViewOf template supplies ICoreWebView2's own methods over any later
 * version, and StubWebView11 adds the ones from versions 2 through 11. Each method is marked
 * override, so a signature that drifts from WebView2.h stops the build instead of quietly adding
 * an unrelated overload.
 */
#pragma once

// Every method of the WebView2 interfaces that the window shell's fake
// implements, answering E_NOTIMPL; the fake (webview2_fake.h) overrides what
// the shell calls, so a call it does not expect shows up as a failure.

#include <windows.h>

#include "WebView2.h"

namespace ulmora::fake {

// Derives from the base environment interface only, so this class has just the five methods below
// plus the IUnknown ones that a fake must still add; later environment versions are not covered.
class StubEnvironment : public ICoreWebView2Environment {
 public:
  // The handler is never invoked, so a shell that waits for this completion callback to hand it a
  // controller never receives one unless the fake overrides this method.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  // Leaves *response untouched, so a caller that reads it without checking the returned HRESULT
  // sees whatever the pointer held before the call.
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    return E_NOTIMPL;
  }
  // Nothing is allocated into *versionInfo on this path, so a caller has no string to free after
  // this failure.
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override { return E_NOTIMPL; }
  // The token is not filled in, and the matching remove below also fails, so a
  // register-then-unregister pair reports E_NOTIMPL at both steps unless the fake overrides both.
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
};

// Stubs only the first controller interface. Visibility, bounds, zoom, focus and parent-window
// calls all fail here until a fake built on this class supplies them.
class StubController : public ICoreWebView2Controller {
 public:
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override { return E_NOTIMPL; }
  // *bounds keeps its earlier contents, so a layout check that reads it after this call without
  // testing the result sees stale values.
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override { return E_NOTIMPL; }
  // The RECT is taken by value and dropped, so get_Bounds cannot report it back unless both getter
  // and setter are overridden together.
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* eventHandler,
                                                  EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  // This is a separate vtable entry from put_Bounds and put_ZoomFactor, so overriding those two
  // does not make this combined call succeed.
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override { return E_NOTIMPL; }
  // The reason is ignored, so a shell that moves focus into the web view gets a failure for every
  // reason value until this is overridden.
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* eventHandler,
                                                   EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* eventHandler,
                                         EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* eventHandler,
                                          EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                                                      EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override { return E_NOTIMPL; }
  // A shell that forwards each window move here gets E_NOTIMPL on every move unless the fake
  // overrides this method.
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged(void) override { return E_NOTIMPL; }
  // No teardown happens here, so a shutdown path that checks Close's HRESULT sees a failure unless
  // the fake overrides it.
  HRESULT STDMETHODCALLTYPE Close(void) override { return E_NOTIMPL; }
  // *coreWebView2 is not set, so this controller hands out no web view; linking a controller fake
  // to a web view fake built on StubWebView11 goes through an override of this getter.
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override { return E_NOTIMPL; }
};

// ICoreWebView2's own methods, over `Base`: ICoreWebView2 or one of its
// later versions.
template <class Base>
class StubWebViewOf : public Base {
 public:
  // ICoreWebView2Settings3 derives from ICoreWebView2Settings, so an object built on StubSettings3
  // below can be returned through this out-parameter by an override.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return E_NOTIMPL; }
  // The uri is neither read nor kept and no navigation event is raised, so a test that expects
  // NavigationStarting after a Navigate call needs the fake to raise it.
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) override { return E_NOTIMPL; }
  // Handlers registered here receive args shaped by StubNavigationStartingEventArgs below; this
  // stub stores no handler and writes no token.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* eventHandler,
                                                   EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* eventHandler,
                                               EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* eventHandler,
                                              EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* eventHandler,
                                               EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                                                    EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override { return E_NOTIMPL; }
  // Takes the same handler type as add_NavigationStarting, so if the fake overrides both it has to
  // keep the two lists of handlers apart itself.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* eventHandler,
                                                        EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                                                         EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler,
                                                    EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* eventHandler,
                                                    EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* eventHandler,
                                              EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override { return E_NOTIMPL; }
  // The handler is never called, so no script id is delivered, and
  // RemoveScriptToExecuteOnDocumentCreated has no id from this path to remove.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override { return E_NOTIMPL; }
  // Neither runs the script nor calls the handler, so only the immediate return value carries the
  // failure; code that waits on the handler alone would wait indefinitely.
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript,
                                          ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  // Nothing is written to imageStream and the handler is not called, so the stream stays in
  // whatever state the caller gave it.
  HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
                                           ICoreWebView2CapturePreviewCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reload(void) override { return E_NOTIMPL; }
  // The message text is not read or kept, so a test can observe what the shell posts only by
  // overriding this or its string twin.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) override { return E_NOTIMPL; }
  // Handlers registered here receive args shaped by StubWebMessageReceivedEventArgs below; this
  // stub stores no handler.
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override { return E_NOTIMPL; }
  // The method name and JSON parameters are ignored and the handler is never called, just as with
  // ExecuteScript.
  HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR parametersAsJson,
                             ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoBack(void) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward(void) override { return E_NOTIMPL; }
  // *receiver is left unset, so the caller has no receiver to register a handler on.
  HRESULT STDMETHODCALLTYPE
  GetDevToolsProtocolEventReceiver(LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stop(void) override { return E_NOTIMPL; }
  // Handlers registered here receive args shaped by StubNewWindowRequestedEventArgs below.
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* eventHandler,
                                                   EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
                                                     EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override { return E_NOTIMPL; }
  // The VARIANT is not read and no reference to its object is taken, so the caller's object is not
  // kept alive by this call.
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow(void) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* containsFullScreenElement) override {
    return E_NOTIMPL;
  }
  // Registering for this event and adding a URI filter are separate calls. Both fail here, so a
  // fake that raises the event for matched requests overrides each one the shell calls.
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
                                                     EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
  // The const on these by-value parameters is not part of the function signature, so these still
  // override the header's declarations.
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override {
    return E_NOTIMPL;
  }
  // Handlers registered here are not stored, so nothing can later ask the shell to close its
  // window through this event.
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
                                                     EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
};

// Up to the version that has the right-click menu's event.
class StubWebView11 : public StubWebViewOf<ICoreWebView2_11> {
 public:
  // ICoreWebView2_2
  HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
      ICoreWebView2WebResourceResponseReceivedEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  // Together with the template's methods, the blocks in this class cover ICoreWebView2_2 through
  // _11, because ICoreWebView2_11 inherits each earlier version in turn; leaving out any one of
  // them keeps every fake built on this class abstract.
  HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  // The request object is not read and no reference to it is kept.
  HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler* eventHandler,
                                                 EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** cookieManager) override { return E_NOTIMPL; }
  // A StubEnvironment-based object could be handed out here by an override; this stub leaves
  // *environment unset.
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override { return E_NOTIMPL; }
  // ICoreWebView2_3
  HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  // *isSuspended keeps whatever value the caller put there, so it does not mean the web view is
  // awake.
  HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) override { return E_NOTIMPL; }
  // Neither the host name nor the folder path is kept, so a test that checks which folder the
  // shell maps has to override this.
  HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(
      LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) override {
    return E_NOTIMPL;
  }
  // Fails even for a host name passed to the setter above, since that setter stored nothing.
  HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) override { return E_NOTIMPL; }
  // ICoreWebView2_4
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* eventHandler,
                                             EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override { return E_NOTIMPL; }
  // Handlers registered here receive no download events from this class.
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* eventHandler,
                                                 EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override { return E_NOTIMPL; }
  // ICoreWebView2_5
  HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(
      ICoreWebView2ClientCertificateRequestedEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  // ICoreWebView2_6
  HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() override { return E_NOTIMPL; }
  // ICoreWebView2_7
  HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR ResultFilePath, ICoreWebView2PrintSettings* printSettings,
                                       ICoreWebView2PrintToPdfCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  // ICoreWebView2_8
  HRESULT STDMETHODCALLTYPE add_IsMutedChanged(ICoreWebView2IsMutedChangedEventHandler* eventHandler,
                                               EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  // put_IsMuted stores nothing, so this getter cannot echo a value back, and overriding only the
  // setter leaves this call failing.
  HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(
      ICoreWebView2IsDocumentPlayingAudioChangedEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* value) override { return E_NOTIMPL; }
  // ICoreWebView2_9
  HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(
      ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler* handler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* value) override { return E_NOTIMPL; }
  // Opening and closing the dialog change no state here, so get_IsDefaultDownloadDialogOpen stays
  // failing either way.
  HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE
  get_DefaultDownloadDialogCornerAlignment(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT* value) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE
  put_DefaultDownloadDialogCornerAlignment(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT value) override {
    return E_NOTIMPL;
  }
  // The POINT is not written, so its coordinates are whatever the caller had before.
  HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) override { return E_NOTIMPL; }
  // ICoreWebView2_10
  HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(
      ICoreWebView2BasicAuthenticationRequestedEventHandler* eventHandler, EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(EventRegistrationToken token) override {
    return E_NOTIMPL;
  }
  // ICoreWebView2_11
  HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethodForSession(LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
                                       ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override {
    return E_NOTIMPL;
  }
  // The event whose interface version gives this class its name. Its args are shaped by
  // StubContextMenuRequestedEventArgs below.
  HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* eventHandler,
                                                     EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
};

// Covers the first context-menu item interface. get_Children fails here, so a fake that models
// submenus must override it alongside the collection stub below.
class StubContextMenuItem : public ICoreWebView2ContextMenuItem {
 public:
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CommandId(INT32* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Icon(IStream** value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) override { return E_NOTIMPL; }
  // Enabled and checked states are not stored, so each getter below fails even after its setter
  // was called.
  HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection** value) override { return E_NOTIMPL; }
  // Selection handlers are not stored, so a custom item built on this class never reports a click.
  HRESULT STDMETHODCALLTYPE add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler* eventHandler,
                                                   EventRegistrationToken* token) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken token) override { return E_NOTIMPL; }
};

// A shell that edits the right-click menu goes through these index-based calls. None of them
// changes any list, and get_Count leaves *value unwritten, so a loop bounded by that count must
// not trust it after a failure.
class StubContextMenuItemCollection : public ICoreWebView2ContextMenuItemCollection {
 public:
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) override { return E_NOTIMPL; }
  // The index is not range-checked because nothing is stored, so every index, including 0, gives
  // the same failure.
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, ICoreWebView2ContextMenuItem** value) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) override { return E_NOTIMPL; }
  // The item is neither stored nor AddRef'd here, so inserting does not extend its lifetime.
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 index, ICoreWebView2ContextMenuItem* value) override {
    return E_NOTIMPL;
  }
};

// Wraps the event passed to add_ContextMenuRequested handlers; the menu items it would expose
// match StubContextMenuItemCollection above.
class StubContextMenuRequestedEventArgs : public ICoreWebView2ContextMenuRequestedEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Location(POINT* value) override { return E_NOTIMPL; }
  // The selected command id is dropped, so the getter below cannot report which command the shell
  // chose.
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) override { return E_NOTIMPL; }
  // Marking the event handled stores nothing, so the matching getter still fails afterwards.
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return E_NOTIMPL; }
  // No deferral object is produced, so a handler that defers its menu choice has nothing to
  // complete.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override { return E_NOTIMPL; }
};

// Named for ICoreWebView2Settings3, which inherits Settings2 and the base Settings. That is why
// the properties of all three appear here: UserAgent comes from Settings2, and
// AreBrowserAcceleratorKeysEnabled comes from Settings3.
class StubSettings3 : public ICoreWebView2Settings3 {
 public:
  HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* isScriptEnabled) override { return E_NOTIMPL; }
  // Each put stores nothing, so a test that reads back a setting the shell chose needs both the
  // get and the put of that property overridden.
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* isWebMessageEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* areDefaultScriptDialogsEnabled) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* isStatusBarEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) override { return E_NOTIMPL; }
  // Like every toggle here, the flag the shell passes is ignored.
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* areDevToolsEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) override { return E_NOTIMPL; }
  // *value is not allocated, so the caller has no string to free after this failure.
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override { return E_NOTIMPL; }
};

// put_Response keeps nothing, so a handler that answers a request through it leaves get_Response
// failing.
class StubWebResourceRequestedEventArgs : public ICoreWebView2WebResourceRequestedEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override { return E_NOTIMPL; }
  // No deferral is produced, so a handler that defers its answer has nothing to complete.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    return E_NOTIMPL;
  }
};

// Each setter drops its value and get_Headers returns no headers object, so a request built on
// this class reports nothing about itself.
class StubWebResourceRequest : public ICoreWebView2WebResourceRequest {
 public:
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override { return E_NOTIMPL; }
};

// Holds the same pieces that CreateWebResourceResponse takes: content, status code and reason
// phrase, with the headers exposed as an object.
class StubWebResourceResponse : public ICoreWebView2WebResourceResponse {
 public:
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override { return E_NOTIMPL; }
  // The int is not written, so a status check on it reads the caller's prior value.
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* statusCode) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int statusCode) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reasonPhrase) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reasonPhrase) override { return E_NOTIMPL; }
};

// A shell reading a message may try both the JSON and the string getter; each fails here in the
// same way.
class StubWebMessageReceivedEventArgs : public ICoreWebView2WebMessageReceivedEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override { return E_NOTIMPL; }
};

// put_Cancel stores nothing, so get_Cancel cannot report a cancellation the shell asked for.
class StubNavigationStartingEventArgs : public ICoreWebView2NavigationStartingEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** requestHeaders) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return E_NOTIMPL; }
  // The 64-bit id is not written, so code that matches start and completion events by id cannot
  // use it here.
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) override { return E_NOTIMPL; }
};

// Wraps what add_NewWindowRequested handlers receive; every member, including the window features,
// fails.
class StubNewWindowRequestedEventArgs : public ICoreWebView2NewWindowRequestedEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return E_NOTIMPL; }
  // The web view pointer is neither kept nor AddRef'd, so get_NewWindow cannot return it.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) override { return E_NOTIMPL; }
  // Handled is not stored, so the getter below does not reflect what the shell set.
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override { return E_NOTIMPL; }
};

// The base process-failed args interface adds only this kind getter beyond IUnknown, so this one
// override covers the whole interface.
class StubProcessFailedEventArgs : public ICoreWebView2ProcessFailedEventArgs {
 public:
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
    return E_NOTIMPL;
  }
};

}  // namespace ulmora::fake
