#include "downloads/commands.h"

namespace ulmora {

void register_downloads_commands(Dispatcher& dispatcher) {
  register_downloads_commands(dispatcher, downloads::system_downloads_folder());
}

void register_downloads_commands(Dispatcher& dispatcher, std::shared_ptr<downloads::DownloadsFolder> folder) {
  // A task, like the printing commands: megabytes of a workbook are read and
  // written while the window goes on. Two exports at once cannot take the
  // same name: a name is taken by creating its file exclusively, and the
  // other moves on to the next number.
  dispatcher.add_async("save_download", [folder](const Args& args) -> Json {
    std::string name = args.text("name");
    std::vector<std::uint8_t> decoded;
    return downloads::save_download(*folder, name, args.bytes_view("data", decoded));
  });
}

}  // namespace ulmora
