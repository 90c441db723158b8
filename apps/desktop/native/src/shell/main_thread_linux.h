#pragma once

#include <functional>

namespace ulmora::shell {

// Runs `fn` on the main thread, the one that runs GTK's main loop: at once
// when called there while it holds the loop's context, else queued on that
// context ahead of redraws, so an answer is not held up behind painting.
// Queued work runs only when the main thread iterates the loop: once the
// loop has ended, a worker that finishes late never runs it on its own
// thread, where WebKit and GTK may not be called.
void on_main_thread(std::function<void()> fn);

}  // namespace ulmora::shell
