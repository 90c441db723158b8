#include "app/startup.h"

#include "app/app_context.h"
#include "app/host.h"
#include "lib/allocator.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace ulmora {

namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  const StartOptions* options;
  std::optional<AppContext> result;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // The full purpose does not fit the 15 characters a thread name may have.
  pthread_setname_np(pthread_self(), "ulmora-context");
  try {
    if (job->options->fail_context) throw std::runtime_error("context building failed on request");
    job->result = build_app_context(assets::embedded_assets());
  } catch (...) {
    job->result.reset();
  }
  return nullptr;
}

// The context is built on a thread of its own with a large stack, and the
// main thread waits for it.
AppContext build_on_context_thread(const StartOptions& options) {
  ContextJob job{&options, std::nullopt};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kContextStack) != 0 ||
      pthread_create(&thread, &attr, &build_context, &job) != 0) {
    fatal("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.result) fatal("the generated application context failed during creation");
  return std::move(*job.result);
}

}  // namespace

void fatal(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(nullptr);
  std::_Exit(101);
}

void run(const StartOptions& options) {
  return_large_blocks_to_the_system();
  Host host;
  AppContext context = build_on_context_thread(options);

  std::unique_ptr<shell::WindowShell> window;
  try {
    shell::ShellInput input;
    input.config = context.config;
    input.window = context.config->window("main");
    input.icon = std::move(context.icon);
    input.dispatcher = &host.dispatcher();
    input.serve = [&host, blank = options.blank_page](std::string_view uri) {
      assets::Response response = host.serve(uri);
      if (blank && response.content_type.starts_with("text/html")) {
        constexpr std::string_view page =
            "<!doctype html><html lang=\"tr\"><head><meta charset=\"UTF-8\"><title>Ulmora</title></head>"
            "<body><p>Ulmora</p></body></html>";
        response.body.assign(page.begin(), page.end());
      }
      return response;
    };
    window = shell::make_window_shell(std::move(input), options.hooks);
  } catch (const std::exception& e) {
    fatal(std::string("error while running Ulmora: ") + e.what());
  }

  int code = 0;
  try {
    code = window->run();
  } catch (const std::exception& e) {
    fatal(std::string("Failed to setup app: ") + e.what());
  }
  // Nothing of the program runs at exit: a command still waiting on a
  // printer must not hold the process open.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ulmora
