/*
 * make_zip writes the entries through libzip into a temporary file, reads that file back as bytes
 * and deletes it. A name ending in "/" becomes a directory entry and its data is ignored. Every
 * other name becomes a file entry, and all names are flagged as UTF-8.
 */
#pragma once

// Builds ZIP archives in memory for the tests.

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support/process_id.h"

namespace ulmora::testing {

inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  int pid = process_id();
  std::string path =
      (std::filesystem::temp_directory_path() / ("ulmora-zip-" + std::to_string(pid) + "-" +
                                                 std::to_string(reinterpret_cast<std::uintptr_t>(&entries)) + ".zip"))
          .string();
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (z == nullptr) throw std::runtime_error("zip_open");
  for (const auto& [name, data] : entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // With freep 0, libzip does not free the buffer. It reads the buffer at zip_close, which is
    // still within this call, while entries is alive.
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

}  // namespace ulmora::testing
