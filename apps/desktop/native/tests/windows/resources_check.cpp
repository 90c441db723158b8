// The program's Windows resources read back the way Windows reads them:
// the icon group, the version block, the manifest and the installer-kind
// mark, from this check's own executable (which links the same resources)
// or, when a path is given, from that program loaded as an image resource.
// Prints "ok <case>" or "not ok <case>: <why>".
// Started as: resources_check.exe [path\to\ulmora.exe]

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "lib/text_windows.h"
#include "resource_ids.h"
#include "updater/target.h"

using namespace ulmora;

// Counts the failed checks; main returns 1 if there are any.
static int failures = 0;

// The reason is printed only for a failed check, and only when one is given.
static void check(const std::string& name, bool ok, const std::string& why = "") {
  std::cout << (ok ? "ok " : "not ok ") << name << (ok || why.empty() ? "" : ": " + why) << std::endl;
  if (!ok) ++failures;
}

// Returns an empty string when the resource is missing or cannot be loaded, so callers treat empty
// as absent. The bytes are copied out of the module's memory.
static std::string resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

// PNG stores its integers with the most significant byte first.
static uint32_t big_endian(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint32_t(uint8_t(s[at + 3]));
}

#pragma pack(push, 2)
// Packing to 2 bytes matches the layout of the icon group in the resource, where each entry is 14
// bytes. Natural alignment would pad the entry around its DWORD.
struct GroupHeader {
  WORD reserved, type, count;
};
struct GroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  // The RT_ICON resource id of this image.
  WORD id;
};
#pragma pack(pop)

static void check_icons(HMODULE module) {
  std::string group = resource(module, RT_GROUP_ICON, MAKEINTRESOURCEW(ULMORA_ICON_ID));
  const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
  // The || evaluates left to right, so count is only read once the header is known to fit. A
  // missing group comes back empty and fails here.
  if (group.size() < sizeof(GroupHeader) || group.size() < sizeof(GroupHeader) + header->count * sizeof(GroupEntry)) {
    check("icon group 32512 is there", false, "no icon group 32512");
    return;
  }
  check("icon group 32512 is there", true);
  const auto* entries = reinterpret_cast<const GroupEntry*>(group.data() + sizeof(GroupHeader));
  std::set<uint32_t> sizes;
  std::string why;
  for (int i = 0; i < header->count; ++i) {
    const GroupEntry& e = entries[i];
    std::string image = resource(module, RT_ICON, MAKEINTRESOURCEW(e.id));
    std::string label = "image " + std::to_string(e.id);
    // A PNG image: signature, then the IHDR chunk with width, height, bit
    // depth and colour type; 8 bits of RGBA is 32 bits a pixel.
    if (image.size() < 33 || image.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || image.compare(12, 4, "IHDR") != 0) {
      why += label + " is not PNG; ";
      continue;
    }
    // Width sits at offset 16 and height at 20: after the 8-byte signature, the 4-byte chunk
    // length and the 4-byte "IHDR" type. Bit depth and colour type follow at 24 and 25.
    uint32_t width = big_endian(image, 16), height = big_endian(image, 20);
    if (width != height) why += label + " is not square; ";
    // Colour type 6 at depth 8 is RGBA.
    if (image[24] != 8 || image[25] != 6) {
      why += label + " is depth " + std::to_string(int(image[24])) + " colour type " + std::to_string(int(image[25])) +
             "; ";
    }
    if (e.bit_count != 32) why += label + " is listed at " + std::to_string(e.bit_count) + " bits; ";
    // A width byte of 0 in the group entry stands for 256 pixels.
    if ((e.width == 0 ? 256u : e.width) != width) why += label + " is listed at another size; ";
    // The set collapses duplicate sizes, which is why the image count is checked separately as
    // well.
    sizes.insert(width);
  }
  check("the icon group holds six 32-bit PNG images of 16, 24, 32, 48, 64 and 256 pixels",
        why.empty() && header->count == 6 && sizes == std::set<uint32_t>{16, 24, 32, 48, 64, 256},
        why + std::to_string(header->count) + " images");

  // What the window's default icon asks for: the group at the system's size.
  HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(ULMORA_ICON_ID), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
  // Both structures stay zero when loading fails, so the cleanup below only deletes what
  // GetIconInfo actually returned.
  ICONINFO info{};
  BITMAP colour{};
  bool loaded = icon != nullptr && GetIconInfo(static_cast<HICON>(icon), &info) &&
                GetObjectW(info.hbmColor, sizeof colour, &colour) == sizeof colour;
  check("LoadImageW loads icon 32512 at 32 pixels", loaded && colour.bmWidth == 32 && colour.bmHeight == 32,
        icon == nullptr ? "error " + std::to_string(GetLastError()) : std::to_string(colour.bmWidth) + " pixels");
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
}

static void check_version(const std::wstring& path) {
  DWORD ignored = 0;
  // A size of 0 means there is no version block, or it could not be read. The block is read by
  // file path, not through the module handle.
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
    check("the version block is there", false, "error " + std::to_string(GetLastError()));
    return;
  }
  check("the version block is there", true);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  bool ok = VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr;
  // MAKELONG takes the low word first. MAKELONG(1, 0) is major 0 and minor 1, and MAKELONG(0, 2)
  // is build 2 and revision 0, which gives 0.1.2.0.
  check("the fixed file and product versions are 0.1.2.0",
        ok && fixed->dwFileVersionMS == MAKELONG(1, 0) && fixed->dwFileVersionLS == MAKELONG(0, 2) &&
            fixed->dwProductVersionMS == MAKELONG(1, 0) && fixed->dwProductVersionLS == MAKELONG(0, 2),
        ok ? std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
                 "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                 std::to_string(LOWORD(fixed->dwFileVersionLS))
           : "no fixed version");

  struct Expected {
    const wchar_t* key;
    const char* value;
  } expected[] = {{L"CompanyName", "Ulmora"}, {L"FileDescription", "Ulmora"}, {L"ProductName", "Ulmora"},
                  {L"FileVersion", "0.1.2"},  {L"ProductVersion", "0.1.2"},   {L"LegalCopyright", nullptr}};
  std::string why;
  for (const auto& e : expected) {
    wchar_t* value = nullptr;
    UINT chars = 0;
    // Strings are looked up in this one language and code page block only; a value stored under
    // any other block reads as empty and fails.
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + e.key;
    std::string got;
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) && value != nullptr) {
      got = win::narrow(value);
    }
    bool good = e.value != nullptr ? got == e.value : got.find("Ulmora") != std::string::npos;
    if (!good) why += win::narrow(e.key) + "=[" + got + "]; ";
  }
  check("the version block names Ulmora 0.1.2 with its legal notice", why.empty(), why);
}

static void check_manifest(HMODULE module) {
  int count = 0;
  // The captureless lambda converts to the callback pointer. It counts every manifest resource
  // through the LONG_PTR it is given.
  EnumResourceNamesW(
      module, RT_MANIFEST,
      [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR counter) -> BOOL {
        ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&count));
  // The manifest with this id is the one Windows applies to a process started from the executable.
  std::string manifest = resource(module, RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  check("one manifest, the program's own", count == 1 && !manifest.empty(), std::to_string(count) + " manifests");

  auto occurrences = [&](const char* text) {
    int n = 0;
    // Counts possibly overlapping occurrences by resuming the search one character past each
    // match.
    for (size_t at = manifest.find(text); at != std::string::npos; at = manifest.find(text, at + 1)) ++n;
    return n;
  };
  // Each piece must appear exactly once, so a second dependency or assembly identity fails the
  // check.
  bool controls = occurrences("<dependency>") == 1 && occurrences("<assemblyIdentity") == 1 &&
                  occurrences("name=\"Microsoft.Windows.Common-Controls\"") == 1 &&
                  occurrences("version=\"6.0.0.0\"") == 1 && occurrences("processorArchitecture=\"*\"") == 1 &&
                  occurrences("language=\"*\"") == 1;
  check("the manifest depends on the common controls 6.0.0.0", controls, manifest);
  // Windows 10 and 11 share one identifier.
  bool supported = occurrences("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">") == 1 &&
                   occurrences("<application>") == 1 && occurrences("<supportedOS ") == 1 &&
                   occurrences("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>") == 1;
  check("the manifest lists the Windows versions the program supports: 10 and 11", supported, manifest);
  std::string extra;
  // Any of these terms anywhere in the manifest fails the check, for example a request for
  // elevation or for DPI awareness.
  for (const char* text :
       {"trustInfo", "requestedExecutionLevel", "dpiAware", "dpiAwareness", "<windowsSettings", "maxversiontested"}) {
    if (occurrences(text) != 0) extra += std::string(text) + " ";
  }
  check("the manifest asks for nothing else", extra.empty(), extra);
}

// Joins the platform keys as "[a][b]" for failure messages.
static std::string keys(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "[" + s + "]";
  return out;
}

int main(int argc, char** argv) {
  wchar_t self[MAX_PATH];
  // The path of this executable; check_version reads the version block by path.
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  HMODULE module = GetModuleHandleW(nullptr);
  if (argc > 1) {
    // The program itself would open its window; its resources are read
    // without running it.
    path = win::widen(argv[1]);
    // Loaded as a data file and image resource, so its resources can be read and none of its code
    // runs.
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
      check("the program loads as a resource image", false, "error " + std::to_string(GetLastError()));
      return 1;
    }
  }

  check_icons(module);
  check_version(path);
  check_manifest(module);

  std::string mark = updater::installer_kind_mark(module);
  check("the installer-kind mark is nsis", mark == "nsis", mark);
  // current_target() reads the mark from this process's own executable, so this check only applies
  // when no path is given.
  if (argc <= 1) {
    updater::UpdaterTarget target = updater::current_target();
    check("the updater reads its own mark and asks for windows-x86_64-nsis, then windows-x86_64",
          target.bundle_type == "nsis" &&
              target.platform_keys() == std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"},
          keys(target.platform_keys()));
  }
  // A module without the mark, such as the system's own, has no kind; the
  // updater then asks only for the architecture's key.
  std::string none = updater::installer_kind_mark(GetModuleHandleW(L"kernel32.dll"));
  check("a program without the mark has no installer kind and asks only for windows-x86_64",
        none.empty() && updater::windows_target(none).platform_keys() == std::vector<std::string>{"windows-x86_64"},
        none + " " + keys(updater::windows_target(none).platform_keys()));

  // Exits 0 only when every check passed.
  return failures == 0 ? 0 : 1;
}
