// The window shell on Linux: one GTK 3 window holding one WebKitGTK 4.1 view.

#include "shell/main_thread_linux.h"
#include "shell/page_session.h"
#include "shell/window_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <glob.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace ulmora::shell {

namespace {

constexpr const char* kHandlerName = "ulmora";

// The whole text of a page message, NUL characters included; nothing when
// WebKit cannot convert it. Its conversion to UTF-8 is strict: a raw lone
// surrogate ends the text there (or fails it), so such a message reads as
// broken JSON and is dropped unanswered. The bridge's own messages never
// hold one, since JSON.stringify writes a lone surrogate as an escape, which
// the reader takes as U+FFFD.
std::optional<std::string> message_text(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return std::nullopt;
  std::string text;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (data) text.assign(data, size);
  g_bytes_unref(bytes);
  return text;
}

// Where the answer to one page message goes. The answer travels as text
// only, through the reply's error channel, and the page's bridge reads the
// envelope back into a value or a rejection. WebKit reads a reply *value*
// through a JavaScript context of its own, which it drops and makes anew
// after ten idle seconds; a value made in any other context (a context of
// the host's, or the message's once WebKit has replaced it) is read across
// two JavaScript machines and corrupts the allocator after some thousands of
// calls. A text belongs to no context, so no answer can.
//
// The sink owns one reference to the reply, taken here on the main thread;
// the last copy of the sink gives it back on the main thread, so an answer
// that never comes still lets WebKit settle the page's promise.
Responder::Sink reply_sink(WebKitScriptMessageReply* reply) {
  std::shared_ptr<WebKitScriptMessageReply> owned(
      webkit_script_message_reply_ref(reply),
      [](WebKitScriptMessageReply* r) { on_main_thread([r] { webkit_script_message_reply_unref(r); }); });
  return [owned](bool ok, Json answer) {
    std::string text = reply_text(ok, answer);
    on_main_thread([owned, text = std::move(text)] {
      webkit_script_message_reply_return_error_message(owned.get(), text.c_str());
    });
  };
}

bool has_render_node() {
  glob_t found{};
  bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

class GtkShell final : public WindowShell, PageView {
 public:
  GtkShell(ShellInput input, TestHooks hooks, bool software_only)
      : input_(std::move(input)),
        hooks_(std::move(hooks)),
        session_(*this, *input_.dispatcher, {std::string(input_.window->label), this, hooks_.developer_extras}),
        software_only_(software_only) {}

  int run() override {
    try {
      create_window();
    } catch (const SetupError&) {
      throw;
    } catch (const std::exception& e) {
      throw SetupError(e.what());
    }
    watch_signals();
    gtk_main();
    // Let WebKit close its processes in order, so the page's local storage
    // reaches the disk before the process ends.
    if (window_) gtk_widget_destroy(window_);
    if (context_) g_object_unref(context_);
    context_ = nullptr;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (hooks_.bridge_trace) print_bridge_trace();
    return exit_code_;
  }

  void set_zoom(double factor) override {
    on_main_thread([this, factor] {
      if (view_ && factor > 0) webkit_web_view_set_zoom_level(view_, factor);
    });
  }

  void exit(int code) override {
    on_main_thread([this, code] {
      exit_code_ = code;
      if (!quitting_) {
        quitting_ = true;
        gtk_main_quit();
      }
    });
  }

 private:
  void create_window() {
    const WindowConfig& config = *input_.window;
    const std::string start = start_address(input_);
    home_ = start;

    // An ordinary, lasting profile: the page keeps this computer's settings in
    // its local storage and expects them after a restart.
    const std::string identifier(input_.config->identifier);
    gchar* data_dir = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
    g_free(data_dir);
    g_free(cache_dir);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (!context_) throw SetupError("the web context could not be created");
    // One page that never goes back or forward: no page cache to keep.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    const std::string scheme(kAppScheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkShell::on_scheme_request, this, nullptr);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The bridge, and with it this start's key, goes only into a document of
    // the program's own origin: never into an empty one the view is sent
    // back from (WebKit matches the document's own address).
    const std::string bridge = session_.bridge();
    const std::string own = own_origin_pattern();
    const char* const own_pages[] = {own.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    if (!hooks_.page_script.empty()) {
      const std::string page_script = with_invoke_key(hooks_.page_script, session_.invoke_key());
      WebKitUserScript* probe = webkit_user_script_new(page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, probe);
      webkit_user_script_unref(probe);
    }
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                     G_CALLBACK(&GtkShell::on_page_message), this);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr)) {
      g_object_unref(content);
      throw SetupError("the page bridge could not be registered");
    }

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, hooks_.developer_extras);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, hooks_.console_to_stdout);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_default_charset(settings, "utf-8");
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    if (software_only_) {
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
                                         "settings", settings, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    if (!view_) throw SetupError("the web view could not be created");
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::on_decide_policy), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&GtkShell::on_context_menu), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkShell::on_web_process_terminated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkShell::on_load_changed), this);
    g_signal_connect(view_, "permission-request", G_CALLBACK(&GtkShell::on_permission_request), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(&GtkShell::on_history_button), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(&GtkShell::on_history_button), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, std::string(config.title).c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    if (config.min_width > 0 || config.min_height > 0) {
      GdkGeometry hints{};
      hints.min_width = config.min_width;
      hints.min_height = config.min_height;
      gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_accept_focus(window, config.focus);
    if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
    set_icon(window);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::on_destroy), this);

    webkit_web_view_load_uri(view_, start.c_str());
    if (config.visible) gtk_widget_show_all(window_);
  }

  void set_icon(GtkWindow* window) {
    if (!input_.icon || input_.icon->rgba.size() != std::size_t(input_.icon->width) * input_.icon->height * 4) return;
    auto* copy = new std::vector<std::uint8_t>(input_.icon->rgba);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, input_.icon->width, input_.icon->height, input_.icon->width * 4,
        [](guchar*, gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, copy);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }

  void watch_signals() {
    // A polite stop (Ctrl+C in a terminal, a session ending) closes the
    // window the same way the close button does.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      g_unix_signal_add(
          sig,
          [](gpointer self) -> gboolean {
            static_cast<GtkShell*>(self)->exit(0);
            return G_SOURCE_CONTINUE;
          },
          this);
    }
  }

  // --- the program's own origin -------------------------------------------

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    assets::Response response;
    if (webkit_uri_scheme_request_get_web_view(request) == self->view_ && origin_of(uri) == kAppOrigin) {
      response = self->input_.serve(uri);
    } else {
      response.status = 404;
      response.content_type = "text/plain";
    }
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, g_bytes_get_size(bytes));
    webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
    webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers)
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(answer, headers);
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  // --- the page bridge ------------------------------------------------------

  static gboolean on_page_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (!jsc_value_is_string(value)) {
      g_printerr("ulmora: dropped a bridge message that is not text\n");
      return TRUE;
    }
    const auto arrived = std::chrono::steady_clock::now();
    std::optional<std::string> text = message_text(value);
    if (!text) {
      g_printerr("ulmora: dropped a bridge message whose text could not be read\n");
      return TRUE;
    }
    Routed routed = self->session_.message(std::move(*text), reply_sink(reply));
    if (self->hooks_.bridge_trace) self->arrivals_.push_back({arrived, routed.command});
    return TRUE;
  }

  // --- what the page session asks of the view --------------------------------

  void on_window_thread(std::function<void()> fn) override { on_main_thread(std::move(fn)); }

  void run_script(const std::string& script) override {
    if (view_)
      webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void reload() override {
    if (view_) webkit_web_view_reload(view_);
  }

  // WebKit runs no browser process of its own that the view could lose: its
  // view outlives every process it starts, and a reload brings it back.
  void make_anew() override { reload(); }

  void go_to(const std::string& address) override {
    // Not from inside the policy decision that asks: WebKit is still deciding.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* call = static_cast<std::pair<GtkShell*, std::string>*>(data);
          if (call->first->view_) webkit_web_view_load_uri(call->first->view_, call->second.c_str());
          return G_SOURCE_REMOVE;
        },
        new std::pair<GtkShell*, std::string>(this, address),
        [](gpointer data) { delete static_cast<std::pair<GtkShell*, std::string>*>(data); });
  }

  // One JSON line: each message's command and its arrival in microseconds
  // after the first.
  void print_bridge_trace() const {
    Json trace = Json::array();
    for (const auto& [when, command] : arrivals_) {
      std::chrono::duration<double, std::micro> since = when - arrivals_.front().first;
      trace.push_back(Json::array({command, std::round(since.count() * 10) / 10}));
    }
    std::printf("ULMORA-BRIDGE-TRACE %s\n", trace.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    std::fflush(stdout);
  }

  // --- staying on the program's own origin -----------------------------------

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // WebKit says whether a navigation is the view's own or a frame's only
      // with its answer, which no frame has shown yet.
      auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(answer));
      if (self->session_.allow_answer(uri ? uri : "",
                                      webkit_response_policy_decision_is_main_frame_main_resource(answer)))
        return FALSE;  // WebKit's own choice: shown, or saved when it cannot be shown
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // A step through the history within the page's one document asks
    // nothing; one that would load a document (the page again) is refused.
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD &&
        !allow_traversal(Frame::unknown)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    if (self->session_.allow_navigation(uri ? uri : "", new_window, link, Frame::unknown)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  // WebKit's own entries by what they do (its menu has no undo or redo).
  static MenuItem menu_item(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item)) return MenuItem::separator;
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        return MenuItem::cut;
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
        return MenuItem::copy;
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        return MenuItem::paste;
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        return MenuItem::select_all;
      case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        return MenuItem::spelling;
      case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
        return MenuItem::emoji;
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
        return MenuItem::inspect;
      default:
        return MenuItem::other;
    }
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    std::vector<MenuItem> entries;
    for (GList* l = items; l; l = l->next) entries.push_back(menu_item(static_cast<WebKitContextMenuItem*>(l->data)));
    const std::vector<bool> keep = self->session_.menu_keeps(entries);
    std::size_t i = 0;
    for (GList* l = items; l; l = l->next, ++i) {
      if (!keep[i]) webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(l->data));
    }
    g_list_free(items);
    return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu
  }

  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    if (static_cast<GtkShell*>(data)->session_.grant_permission()) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<GtkShell*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    self->session_.document_committed(uri ? uri : "", self->home_);
  }

  // WebKitGTK takes the mouse's back and forward buttons (X buttons 8 and 9)
  // for no button at all: the page sees a press of its main button at the
  // pointer, which follows a link under it (loading the page again) and
  // never reaches the page's history handling. Neither press nor release
  // reaches WebKit; the release goes to the page's history instead.
  static gboolean on_history_button(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->button != 8 && event->button != 9) return FALSE;
    if (event->type == GDK_BUTTON_RELEASE) {
      static_cast<GtkShell*>(data)->session_.history_button(event->button == 8 ? HistoryStep::back
                                                                               : HistoryStep::forward);
    }
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    const bool closing = reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->quitting_;
    self->session_.process_ended(closing ? ProcessExit::closing : ProcessExit::page);
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    self->window_ = nullptr;
    self->view_ = nullptr;
    if (!self->quitting_) {
      self->quitting_ = true;
      gtk_main_quit();
    }
  }

  ShellInput input_;
  TestHooks hooks_;
  PageSession session_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  std::string home_;  // the window's first page, where a view that left is sent back
  int exit_code_ = 0;
  bool quitting_ = false;
  const bool software_only_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> arrivals_;
};

}  // namespace

std::unique_ptr<WindowShell> make_window_shell(ShellInput input, TestHooks hooks) {
  if (!input.config || !input.window || !input.dispatcher || !input.serve) {
    throw ShellError("the shell was built without its configuration");
  }
  // Without a render node there is no GPU, only a software GL. WebKit would
  // composite through it (setting it up alone costs tens of milliseconds
  // before the first request), which paints later and costs memory; plain CPU
  // painting is faster there. GTK would load the same GL stack while opening
  // the display only to pick visuals for GL drawing that nothing here does,
  // and that load sits in front of the page's process being started. WebKit
  // would also open a GL display in this process only to ask it which device
  // the page's process should allocate shared buffers on and whether such
  // buffers can be shown: that loads Mesa's software driver and LLVM (about
  // 24 MiB) in a process that draws nothing with GL. Without a GPU there are
  // no buffers to share and no device to name, so the window says so itself:
  // no buffer sharing, and a device path that is no DRM node, which the page's
  // process then looks for among the DRM devices and does not find, as it
  // finds none today. The switches are read once, so they must be set before
  // the toolkit starts; one set by the user is left alone.
  const bool software_only = !has_render_node();
  if (software_only) {
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
  }
  g_set_prgname(std::string(input.config->identifier).c_str());
  g_set_application_name(std::string(input.config->app_name).c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) display = std::getenv("DISPLAY");
    throw ShellError(display && *display ? std::string("cannot open display: ") + display : "cannot open display");
  }
  return std::make_unique<GtkShell>(std::move(input), std::move(hooks), software_only);
}

}  // namespace ulmora::shell
