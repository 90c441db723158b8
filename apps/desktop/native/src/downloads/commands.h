#pragma once

#include "downloads/downloads.h"
#include "lib/dispatcher.h"

#include <memory>

namespace ulmora {

// `save_download` into the system's Downloads folder.
void register_downloads_commands(Dispatcher& dispatcher);

// The same command with a given folder (tests point it at a temporary one).
void register_downloads_commands(Dispatcher& dispatcher, std::shared_ptr<downloads::DownloadsFolder> folder);

}  // namespace ulmora
