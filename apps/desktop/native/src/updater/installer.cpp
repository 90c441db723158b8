#include "updater/installer.h"

#include "lib/errors.h"
#include "lib/utf16.h"

namespace ulmora::updater {

std::string quote_windows_arg(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are escapes: double them, then escape
      // the quote itself.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote would escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

namespace {

std::string join_quoted(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ' ';
    out += quote_windows_arg(a);
  }
  return out;
}

// How many UTF-16 units the text is on Windows.
std::size_t utf16_length(std::string_view utf8) { return utf16::from_utf8<char16_t>(utf8).size(); }

}  // namespace

std::string encode_installer_args(std::string_view command_line) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : command_line) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '/' || c == '~') {
      out += '~';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

InstallCommand installer_command(InstallerKind kind, const std::string& path, bool restart,
                                 const std::vector<std::string>& program_args, const std::string& msiexec) {
  InstallCommand cmd;
  if (kind == InstallerKind::msi) {
    cmd.program = msiexec;
    cmd.args = {"/i", path, "/passive", "/promptrestart"};
    if (restart) {
      cmd.args.push_back("AUTOLAUNCHAPP=True");
      cmd.args.push_back("LAUNCHAPPARGS=" + join_quoted(program_args));
    }
    // msiexec reads a property value in quotes with inner quotes doubled,
    // not with CommandLineToArgvW's rules, so that one is written by hand.
    cmd.parameters = "/i " + quote_windows_arg(path) + " /passive /promptrestart";
    if (restart) {
      std::string value = join_quoted(program_args);
      std::string doubled;
      for (char c : value) {
        doubled += c;
        if (c == '"') doubled += '"';
      }
      cmd.parameters += " AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"" + doubled + "\"";
    }
    return cmd;
  }
  cmd.program = path;
  cmd.args = {"/P", "/UPDATE"};
  if (restart) {
    cmd.args.push_back("/R");
    cmd.args.push_back("/ARGS");
    if (kind == InstallerKind::nsis) {
      // The NSIS engine takes /S, /NCRC and /D= from anywhere on its command
      // line, quoted or not as its own scan sees quotes, before the script
      // runs: the program's command line goes over as one token that holds no
      // blank, quote or slash, and the installer decodes it.
      if (!program_args.empty()) {
        std::string line = join_quoted(program_args);
        cmd.args.push_back(encode_installer_args(line));
        // The installer reads at most this much of its command line, and
        // starts the program with a command line of at most this much; its
        // own path comes first in both. The shell's "open" writes the
        // installer's path in quotes, blank or not.
        const std::size_t room =
            kNsisLineLimit - (utf16_length(path) + 2 + 1) - (std::string_view("/P /UPDATE /R /ARGS ").size());
        const std::size_t program_room = kNsisLineLimit - (kMaxInstallPath + 3);
        if (utf16_length(cmd.args.back()) > room || utf16_length(line) > program_room) {
          throw CommandError("the program's arguments are too long to hand over to the installer");
        }
      }
    } else {
      cmd.args.insert(cmd.args.end(), program_args.begin(), program_args.end());
    }
  }
  cmd.parameters = join_quoted(cmd.args);
  return cmd;
}

}  // namespace ulmora::updater
