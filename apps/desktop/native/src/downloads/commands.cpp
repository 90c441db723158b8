#include "downloads/commands.h"

namespace ulmora {

void register_downloads_commands(Dispatcher& dispatcher) {
  register_downloads_commands(dispatcher, downloads::system_downloads_folder());
}

void register_downloads_commands(Dispatcher& dispatcher, std::shared_ptr<downloads::DownloadsFolder> folder) {
  // On the main thread, one call at a time: two exports never race for the
  // same free name within the program.
  dispatcher.add_sync("save_download", [folder](const Args& args) -> Json {
    std::string name = args.text("name");
    std::vector<std::uint8_t> data = args.bytes("data");
    return downloads::save_download(*folder, name, data);
  });
}

}  // namespace ulmora
