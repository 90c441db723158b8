#include "updater/installer.h"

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

}  // namespace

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
    cmd.args.insert(cmd.args.end(), program_args.begin(), program_args.end());
  }
  cmd.parameters = join_quoted(cmd.args);
  return cmd;
}

}  // namespace ulmora::updater
