#include "plugins/opener_windows.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "lib/errors.h"
#include "lib/text_windows.h"
#include "updater/installer_windows.h"

namespace ulmora::plugins {
namespace {

// An item list the shell allocated, freed with it.
struct ItemList {
  PIDLIST_ABSOLUTE list = nullptr;
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ItemList(ItemList&& other) noexcept : list(other.list) { other.list = nullptr; }
  ~ItemList() {
    if (list != nullptr) ILFree(list);
  }
};

ItemList item_list(const std::wstring& path) {
  ItemList item;
  item.list = ILCreateFromPathW(path.c_str());
  if (item.list == nullptr) throw CommandError("the shell does not know the path " + win::narrow(path));
  return item;
}

// The full path of an existing file or folder; a missing one is refused with
// the system's text and the path as given.
std::wstring existing_full_path(const std::string& given) {
  std::optional<std::wstring> wide = win::widen_exact(given);
  if (!wide || wide->empty()) throw CommandError("invalid path: " + given);
  DWORD n = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  if (n == 0 || (n = GetFullPathNameW(wide->c_str(), n, full.data(), nullptr)) == 0 || n >= full.size()) {
    throw CommandError(win::system_message(GetLastError()) + ": " + given);
  }
  full.resize(n);
  if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw CommandError(win::system_message(GetLastError()) + ": " + given);
  }
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

std::wstring parent_of(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return path;
  // A drive's root keeps its separator.
  return path.substr(0, cut == 2 && path[1] == L':' ? 3 : cut);
}

// The shell's calls need COM on the calling thread (a worker of the pool);
// each reveal sets it up and takes it down again.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

class ShellOpener final : public Opener {
 public:
  ShellOpener(ShellExecuteCall open, SelectItemsCall select) : open_(open), select_(select) {}

  void open_url(const std::string& url) override {
    std::optional<std::wstring> wide = win::widen_exact(url);
    if (!wide) throw CommandError("invalid url: " + url);
    ComScope com;
    HINSTANCE result = open_(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code <= 32) throw CommandError(updater::shell_execute_error_text(code));
  }

  void reveal(const std::vector<std::string>& paths) override {
    if (paths.empty()) return;
    // One File Explorer window per folder, its files selected; folders in
    // the order their first file was given.
    std::vector<std::wstring> order;
    std::map<std::wstring, std::vector<std::wstring>> by_folder;
    for (const auto& p : paths) {
      std::wstring full = existing_full_path(p);
      std::wstring folder = parent_of(full);
      auto [it, fresh] = by_folder.try_emplace(folder);
      if (fresh) order.push_back(folder);
      it->second.push_back(std::move(full));
    }
    ComScope com;
    for (const auto& folder : order) {
      ItemList parent = item_list(folder);
      std::vector<ItemList> files;
      std::vector<PCUITEMID_CHILD> children;
      for (const auto& file : by_folder[folder]) {
        if (file == folder) continue;  // a drive's root: the folder alone
        files.push_back(item_list(file));
        children.push_back(ILFindLastID(files.back().list));
      }
      HRESULT hr =
          select_(parent.list, static_cast<UINT>(children.size()), children.empty() ? nullptr : children.data(), 0);
      if (FAILED(hr)) {
        std::string text = win::system_message(static_cast<DWORD>(hr));
        char code[32];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
        throw CommandError(text.empty() ? std::string("File Explorer failed with ") + code : text);
      }
    }
  }

 private:
  ShellExecuteCall open_;
  SelectItemsCall select_;
};

}  // namespace

std::unique_ptr<Opener> make_shell_opener(ShellExecuteCall open, SelectItemsCall select) {
  return std::make_unique<ShellOpener>(open, select);
}

Opener& system_opener() {
  static std::unique_ptr<Opener> opener = make_shell_opener();
  return *opener;
}

}  // namespace ulmora::plugins
