#pragma once

// The system's side of an installation, recorded instead of done: private
// folders under one temporary folder of this process, and the commands that
// would have started an installer.

#include <filesystem>
#include <string>
#include <vector>

#include "lib/errors.h"
#include "updater/installer.h"

#include "../support/process_id.h"

namespace ulmora::testing {

struct RecordingInstaller final : updater::InstallerSystem {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("ulmora-flow-" + std::to_string(process_id()));
  int dirs = 0;
  std::vector<updater::InstallCommand> launched;
  std::string refuse;  // the system's refusal, if any

  RecordingInstaller() { std::filesystem::create_directories(root); }
  ~RecordingInstaller() override { std::filesystem::remove_all(root); }
  std::filesystem::path make_private_dir() override {
    std::filesystem::path dir = root / std::to_string(++dirs);
    std::filesystem::create_directory(dir);
    return dir;
  }
  std::vector<std::string> program_arguments() override { return {"--start-hidden"}; }
  std::string msiexec_path() override { return "C:\\Windows\\System32\\msiexec.exe"; }
  void launch(const updater::InstallCommand& command) override {
    if (!refuse.empty()) throw CommandError(refuse);
    launched.push_back(command);
  }
};

}  // namespace ulmora::testing
