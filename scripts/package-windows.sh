#!/usr/bin/env bash
# Makes the Windows installer from the Windows build:
#
#   bash scripts/package-windows.sh [--from <folder>] [--version <x.y.z>] [--allow-version-mismatch]
#                                   [windows build folder]
#
# The build folder is the README's build/windows unless given (or
# $ULMORA_WINDOWS_BUILD); its ulmora target is built when needed and its
# ulmora.exe and WebView2Loader.dll are packaged. --from packages the two
# files of another folder instead (a program built or signed elsewhere);
# --version names the installer's version in place of the configuration's
# (a semantic version, pre-release and build parts included; leading "v"s
# are dropped, as the updater drops them). The program's own version block
# must name that version: an installer whose program says another would be
# offered the same update again after every install, so it is refused unless
# --allow-version-mismatch is given (a program that carries no version block
# is taken as it is).
# The program is shipped without debug information: a build that carries it
# (the default RelWithDebInfo one) is staged stripped, one that does not is
# staged as it is. A Debug build folder is refused.
# Writes build/windows-package/ (or $ULMORA_PACKAGE_DIR): the staged files
# and <name>_<version>_x64-setup.exe, whose path it prints last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/apps/desktop/native
conf=$native/config/ulmora.conf.json
usage="usage: package-windows.sh [--from <folder>] [--version <x.y.z>] [--allow-version-mismatch] [windows build folder]"
fail() {
  printf 'package-windows.sh: %s\n' "$1" >&2
  exit 2
}
from="" version="" build="" mismatch_ok=0
while [ $# -gt 0 ]; do
  case "$1" in
    --allow-version-mismatch) mismatch_ok=1; shift ;;
    --from | --version)
      [ $# -ge 2 ] && [ -n "$2" ] || fail "$1 needs a value; $usage"
      if [ "$1" = --from ]; then from=$2; else version=$2; fi
      shift 2 ;;
    --) shift; break ;;
    -*) fail "unknown option $1; $usage" ;;
    *)
      [ -z "$build" ] || fail "one build folder only ($build, $1); $usage"
      build=$1
      shift ;;
  esac
done
if [ $# -gt 0 ]; then
  [ -z "$build" ] && [ $# -eq 1 ] || fail "one build folder only; $usage"
  build=$1
fi
build=${build:-${ULMORA_WINDOWS_BUILD:-$root/build/windows}}
out=${ULMORA_PACKAGE_DIR:-$root/build/windows-package}

name=$(node -p 'require(process.argv[1]).identity.appName' "$conf")
[ -n "$version" ] || version=$(node -p 'require(process.argv[1]).identity.appVersion' "$conf")

# The version as the updater reads it: major.minor.patch, then an optional
# pre-release (-beta.1) and build (+5) of dot-separated identifiers
# [0-9A-Za-z-]; numbers without leading zeros. Windows' own version fields
# take four numbers of at most 65535: major.minor.patch.0, with the whole
# text in the version block's texts and the uninstall entry.
while [ "${version#v}" != "$version" ]; do version=${version#v}; done
number='(0|[1-9][0-9]*)'
ident='[0-9A-Za-z-]+'
if ! [[ $version =~ ^$number\.$number\.$number(-$ident(\.$ident)*)?(\+$ident(\.$ident)*)?$ ]]; then
  fail "--version $version is not a semantic version (such as 0.1.3 or 0.1.3-beta.1)"
fi
core=${version%%[-+]*}
rest=${version#"$core"}
pre=${rest%%+*}
for part in ${pre//./ }; do
  part=${part#-}
  if [[ $part =~ ^0[0-9]+$ ]]; then fail "--version $version: the pre-release number $part has a leading zero"; fi
done
IFS=. read -r major minor patch <<<"$core"
for part in "$major" "$minor" "$patch"; do
  if [ "${#part}" -gt 5 ] || [ "$part" -gt 65535 ]; then
    fail "--version $version: Windows' version fields take numbers up to 65535"
  fi
done
numeric="$major.$minor.$patch.0"

if [ -z "$from" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$native" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$native/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >&2
  fi
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [ "$type" != Debug ] || fail "$build is a Debug build, not one to ship; package a Release one"
  # Only the installer's path goes to the output: callers take it from there.
  cmake --build "$build" --target ulmora >&2
  from=$build/src/app
fi

# The version block's ProductVersion text: "StringFileInfo" strings are
# {length, value length, type 1 (text), key, padding to 4 bytes, value}, all
# UTF-16. Prints nothing when the program has none.
program_version() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
key = "ProductVersion\0".encode("utf-16-le")
at = data.find(key)
while at >= 6:
    length, value_length, kind = struct.unpack_from("<HHH", data, at - 6)
    end = at + len(key)
    end += (-end) % 4
    value = data[end:end + 2 * value_length].decode("utf-16-le", "replace").split("\0")[0]
    if kind == 1 and value_length > 0 and length >= 6 + len(key) + 2 * value_length:
        print(value)
        break
    at = data.find(key, at + 2)
PY
}
said=$(program_version "$from/ulmora.exe")
while [ "${said#v}" != "$said" ]; do said=${said#v}; done
# Build metadata tells builds apart, not versions: the updater ignores it.
if [ -n "$said" ] && [ "${said%%+*}" != "${version%%+*}" ]; then
  if [ "$mismatch_ok" = 1 ]; then
    printf 'package-windows.sh: WARNING: %s says it is version %s, the installer %s; installed, it will be offered the same update again\n' \
      "$from/ulmora.exe" "$said" "$version" >&2
  else
    fail "$from/ulmora.exe says it is version $said, not $version: installed, it would be offered the same update again after every install (--allow-version-mismatch packages it anyway)"
  fi
fi

rm -rf "$out"
mkdir -p "$out/stage"
debug_sections() {  # debug_sections <exe>: the names of its debug sections
  x86_64-w64-mingw32-objdump -h "$1" | awk '$2 ~ /^\.(debug|zdebug)/ { print $2 }'
}
if [ -n "$(debug_sections "$from/ulmora.exe")" ]; then
  x86_64-w64-mingw32-strip --strip-all -o "$out/stage/ulmora.exe" "$from/ulmora.exe"
else
  # Kept byte for byte: a program signed elsewhere stays signed.
  cp "$from/ulmora.exe" "$out/stage/"
fi
[ -z "$(debug_sections "$out/stage/ulmora.exe")" ] || fail "the staged ulmora.exe still has debug sections"
cp "$from/WebView2Loader.dll" "$out/stage/"
setup=$out/${name}_${version}_x64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$out/stage" -DVERSION="$version" -DVERSION_NUMBERS="$numeric" \
  -DICON="$native/icons/icon.ico" -DOUTFILE="$setup" "$native/windows/installer.nsi" >&2
echo "$setup"
