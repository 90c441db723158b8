// Runs the real process control: "restart" starts this program again in
// place of itself, "exit" ends it at once.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/errors.h"
#include "plugins/system.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "exit") == 0) {
    std::atexit([] { std::printf("clean-up ran\n"); });
    std::printf("exiting\n");
    ulmora::plugins::system_process().exit(7);
    return 1;
  }
  if (std::getenv("ULMORA_PROBE_RESTARTED") == nullptr) {
    setenv("ULMORA_PROBE_RESTARTED", "1", 1);
    std::printf("first pid=%d\n", static_cast<int>(getpid()));
    try {
      ulmora::plugins::system_process().restart();
    } catch (const ulmora::CommandError& e) {
      std::printf("failed: %s\n", e.what());
    }
    return 2;
  }
  std::printf("again pid=%d args=", static_cast<int>(getpid()));
  for (int i = 1; i < argc; ++i) std::printf("[%s]", argv[i]);
  std::printf("\n");
  return 0;
}
