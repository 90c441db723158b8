// ulmora-embed: turns the front-end's build output, the configuration and
// text files into C++ sources at build time.
//
//   ulmora-embed assets <folder> <out.cpp> <function>
//   ulmora-embed config <document.json> <out.cpp>
//   ulmora-embed text <file> <out.cpp> <qualified function>

#include "embed.h"

#include <sodium.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Leaves an unchanged output alone so its object file is not rebuilt.
void write_if_changed(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      if (s.str() == text) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ulmora::embed;
  try {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "assets" && argc == 5) {
      auto files = read_tree(argv[2]);
      bool has_index = false;
      for (const auto& f : files) has_index = has_index || f.key == "/index.html";
      if (!has_index) {
        throw std::runtime_error(std::string(argv[2]) +
                                 " holds no index.html: build the front-end first (npx vite build in apps/desktop)");
      }
      write_if_changed(argv[3], generate_assets(files, argv[4]));
    } else if (mode == "config" && argc == 4) {
      auto doc = nlohmann::json::parse(read_file(argv[2]));
      write_if_changed(argv[3], generate_config(doc));
    } else if (mode == "text" && argc == 5) {
      write_if_changed(argv[3], generate_text(read_file(argv[2]), argv[4]));
    } else {
      std::cerr << "usage: ulmora-embed assets <folder> <out.cpp> <function>\n"
                   "       ulmora-embed config <document.json> <out.cpp>\n"
                   "       ulmora-embed text <file> <out.cpp> <qualified function>\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "ulmora-embed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
