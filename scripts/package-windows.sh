#!/usr/bin/env bash
# Makes the Windows installer from the Windows build:
#
#   bash scripts/package-windows.sh [--from <folder>] [--version <x.y.z>] [windows build folder]
#
# The build folder is the README's build/windows unless given (or
# $ULMORA_WINDOWS_BUILD); its ulmora target is built when needed and its
# ulmora.exe and WebView2Loader.dll are packaged. --from packages the two
# files of another folder instead (a program built or signed elsewhere);
# --version names the installer's version in place of the configuration's.
# Writes build/windows-package/ (or $ULMORA_PACKAGE_DIR): the staged files
# and <name>_<version>_x64-setup.exe, whose path it prints last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/apps/desktop/native
conf=$native/config/ulmora.conf.json
from="" version=""
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-${ULMORA_WINDOWS_BUILD:-$root/build/windows}}
out=${ULMORA_PACKAGE_DIR:-$root/build/windows-package}

if [ -z "$from" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$native" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$native/cmake/mingw-w64.cmake" >&2
  fi
  # Only the installer's path goes to the output: callers take it from there.
  cmake --build "$build" --target ulmora >&2
  from=$build/src/app
fi
name=$(node -p 'require(process.argv[1]).identity.appName' "$conf")
[ -n "$version" ] || version=$(node -p 'require(process.argv[1]).identity.appVersion' "$conf")

rm -rf "$out"
mkdir -p "$out/stage"
cp "$from/ulmora.exe" "$from/WebView2Loader.dll" "$out/stage/"
setup=$out/${name}_${version}_x64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$out/stage" -DVERSION="$version" -DICON="$native/icons/icon.ico" \
  -DOUTFILE="$setup" "$native/windows/installer.nsi" >&2
echo "$setup"
