#include "shell/main_thread_linux.h"

#include <glib.h>

namespace ulmora::shell {

void on_main_thread(std::function<void()> fn) {
  GMainContext* main = g_main_context_default();
  // Not g_main_context_invoke: with no loop running the context is free, and
  // it would take it and run `fn` on the calling thread.
  if (g_main_context_is_owner(main)) {
    fn();
    return;
  }
  auto* heap = new std::function<void()>(std::move(fn));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, main);
  g_source_unref(source);
}

}  // namespace ulmora::shell
