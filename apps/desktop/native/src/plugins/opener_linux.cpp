/*
 * Opens URLs and reveals files on a Linux desktop. Opening runs xdg-open as a detached child.
 * Revealing first resolves each path to its canonical form and converts it to a file URI, then
 * asks a file manager over D-Bus to show the items. If there is no bus or no answer, it falls back
 * to opening the first file's folder with xdg-open. The bus is the session bus unless an address
 * is given.
 */
#include <gio/gio.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "lib/errors.h"
#include "plugins/system.h"

extern char** environ;

namespace ulmora::plugins {
namespace {

// Runs `program` with the arguments, each passed as one argument (no
// shell), and reaps it in the background: xdg-open may stay until the
// browser it started ends.
void spawn_detached(const std::vector<std::string>& argv) {
  // raw borrows pointers into argv, so argv must outlive the spawn call; the trailing null ends
  // the argument list.
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH and passes this process's environment. It returns an error number
  // rather than setting errno, hence strerror(rc).
  int rc = posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ);
  if (rc != 0) throw CommandError("failed to start " + argv[0] + ": " + std::strerror(rc));
  // A detached thread waits for the child so that it does not linger as a zombie, and the caller
  // is never blocked.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

// Frees any GError a GLib call filled in on every way out of the scope, including a throw.
struct GErrorText {
  GError* error = nullptr;
  ~GErrorText() {
    if (error != nullptr) g_error_free(error);
  }
};

class DesktopOpener final : public Opener {
 public:
  explicit DesktopOpener(std::string bus_address) : bus_address_(std::move(bus_address)) {}

  void open_url(const std::string& url) override { spawn_detached({"xdg-open", url}); }

  void reveal(const std::vector<std::string>& paths) override {
    if (paths.empty()) return;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> uris;
    for (const auto& p : paths) {
      std::error_code ec;
      // canonical fails for a missing path, so the first bad path throws and nothing at all is
      // shown.
      auto file = std::filesystem::canonical(p, ec);
      if (ec) throw CommandError(ec.message() + ": " + p);
      GErrorText err;
      gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &err.error);
      if (uri == nullptr) throw CommandError(err.error->message);
      uris.emplace_back(uri);
      g_free(uri);
      files.push_back(std::move(file));
    }
    if (show_items(uris)) return;
    // No file manager answers on the bus: open the folder at least.
    spawn_detached({"xdg-open", files.front().parent_path().string()});
  }

 private:
  bool show_items(const std::vector<std::string>& uris) {
    GErrorText err;
    // An empty address uses the shared session bus, which is only unreferenced below. A given
    // address opens a private connection, which is also closed.
    GDBusConnection* bus = bus_address_.empty()
                               ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.error)
                               : g_dbus_connection_new_for_address_sync(
                                     bus_address_.c_str(),
                                     static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                     nullptr, nullptr, &err.error);
    if (bus == nullptr) return false;
    std::vector<const gchar*> list;
    for (const auto& u : uris) list.push_back(u.c_str());
    list.push_back(nullptr);
    // ShowItems takes the URI array and an empty startup id, and the call waits up to 5000 ms. Any
    // failure, such as no service or a timeout, returns false so that reveal falls back.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                  "org.freedesktop.FileManager1", "ShowItems",
                                                  g_variant_new("(^ass)", list.data(), ""), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err.error);
    if (!bus_address_.empty()) g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
  }

  std::string bus_address_;
};

}  // namespace

std::unique_ptr<Opener> make_desktop_opener(std::string bus_address) {
  return std::make_unique<DesktopOpener>(std::move(bus_address));
}

Opener& system_opener() {
  // One opener for the whole program, on the session bus, built on first use.
  static DesktopOpener opener{std::string()};
  return opener;
}

}  // namespace ulmora::plugins
