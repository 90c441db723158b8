/*
 * Finds the installer in a verified update package. The package is used itself when it starts with
 * one of the target's installer signatures; otherwise the first matching entry of a ZIP archive is
 * read from memory with libzip. find_installer tests for ZIP first and hands archives to from_zip,
 * which walks the entries in archive order and streams out only the first one whose name ends in a
 * format's extension. The returned payload points at an InstallerFormat inside the target, so the
 * target must outlive it.
 */
#include "updater/package.h"

#include <zip.h>

#include <memory>

#include "lib/errors.h"
#ifndef _WIN32
#include "lib/lazy_library.h"
#endif

namespace ulmora::updater {
namespace {

#ifndef _WIN32
// Opened for the first zipped update, not at start (see lazy_library.h):
// libzip brings OpenSSL with it. The Windows build links a static copy that
// brings nothing.
LazyLibrary libzip{ULMORA_SONAME_ZIP};
ULMORA_LAZY_FUNCTION(libzip, zip_discard);
ULMORA_LAZY_FUNCTION(libzip, zip_error_fini);
ULMORA_LAZY_FUNCTION(libzip, zip_error_init);
ULMORA_LAZY_FUNCTION(libzip, zip_error_strerror);
ULMORA_LAZY_FUNCTION(libzip, zip_fclose);
ULMORA_LAZY_FUNCTION(libzip, zip_file_strerror);
ULMORA_LAZY_FUNCTION(libzip, zip_fopen_index);
ULMORA_LAZY_FUNCTION(libzip, zip_fread);
ULMORA_LAZY_FUNCTION(libzip, zip_get_num_entries);
ULMORA_LAZY_FUNCTION(libzip, zip_open_from_source);
ULMORA_LAZY_FUNCTION(libzip, zip_source_buffer_create);
ULMORA_LAZY_FUNCTION(libzip, zip_source_free);
ULMORA_LAZY_FUNCTION(libzip, zip_stat_index);
ULMORA_LAZY_FUNCTION(libzip, zip_stat_init);
ULMORA_LAZY_FUNCTION(libzip, zip_strerror);
#endif

struct ArchiveDeleter {
  // zip_discard closes the archive without writing anything back, which fits an archive opened
  // read-only from memory.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileDeleter {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool starts_with(std::string_view data, std::string_view prefix) { return data.substr(0, prefix.size()) == prefix; }

bool ends_with(std::string_view name, std::string_view suffix) {
  // The name must be longer than the suffix, so an entry called just ".exe" is not taken.
  return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

std::string zip_failure(zip_error_t* error) {
  std::string text = "the update archive could not be read: ";
  text += zip_error_strerror(error);
  // The message is copied into text before zip_error_fini releases the error's storage.
  zip_error_fini(error);
  return text;
}

InstallerPayload from_zip(std::string_view package, const UpdaterTarget& target, std::uint64_t max_bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The last 0 tells libzip not to free the buffer: package is only borrowed and must stay alive
  // while the archive is open.
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  if (source == nullptr) throw CommandError(zip_failure(&error));
  zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (raw == nullptr) {
    // When opening fails, the source is freed here; once the archive is open, zip_discard releases
    // both.
    zip_source_free(source);
    throw CommandError(zip_failure(&error));
  }
  std::unique_ptr<zip_t, ArchiveDeleter> archive(raw);

  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose details cannot be read, or that has no name, is skipped rather than ending
    // the search.
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string_view name = st.name;
    if (!name.empty() && name.back() == '/') continue;  // a folder
    const InstallerFormat* format = nullptr;
    // Formats are tried in the target's order, so the first format whose extension fits decides
    // the kind.
    for (const auto& f : target.formats) {
      if (ends_with(name, f.extension)) {
        format = &f;
        break;
      }
    }
    if (format == nullptr) continue;

    // The entry's own size field is the archive's claim; reading stops at
    // the cap whatever it says, so a crafted archive cannot fill the memory.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes) {
      throw CommandError("the installer in the update archive is larger than " + std::to_string(max_bytes) + " bytes");
    }
    std::unique_ptr<zip_file_t, FileDeleter> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) throw CommandError(std::string("the update archive could not be read: ") + zip_strerror(archive.get()));
    InstallerPayload payload{format, {}};
    char buffer[64 * 1024];
    while (true) {
      zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
      if (n < 0) {
        throw CommandError(std::string("the update archive could not be read: ") + zip_file_strerror(file.get()));
      }
      if (n == 0) break;
      // The total is checked before each append. Example: with a 100000-byte cap, a second
      // 65536-byte read would bring the total to 131072, so it throws before that read is kept.
      if (payload.bytes.size() + static_cast<std::uint64_t>(n) > max_bytes) {
        throw CommandError("the installer in the update archive is larger than " + std::to_string(max_bytes) +
                           " bytes");
      }
      payload.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // The function returns on the first matching entry, so later entries, even of other formats,
    // are never read.
    return payload;
  }
  throw CommandError("binary for the current target not found in the archive");
}

}  // namespace

bool is_zip(std::string_view data) {
  return starts_with(data, std::string_view("PK\x03\x04", 4)) || starts_with(data, std::string_view("PK\x05\x06", 4)) ||
         starts_with(data, std::string_view("PK\x07\x08", 4));
}

InstallerPayload find_installer(std::string_view package, const UpdaterTarget& target, std::uint64_t max_bytes) {
  // The ZIP test comes first, so an archive is never taken for an installer by its leading bytes.
  if (is_zip(package)) return from_zip(package, target, max_bytes);
  for (const auto& format : target.formats) {
    for (const auto& magic : format.magics) {
      // A package that is itself an installer is copied whole, and the first format and magic that
      // match decide its kind.
      if (starts_with(package, magic)) return InstallerPayload{&format, std::string(package)};
    }
  }
  throw CommandError("invalid updater binary format");
}

}  // namespace ulmora::updater
