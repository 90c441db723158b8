#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12, then
# the npm packages. Safe to run again: only what is missing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  # build
  build-essential cmake ninja-build pkg-config git ca-certificates
  nodejs npm
  libwebkit2gtk-4.1-dev libgtk-3-dev nlohmann-json3-dev libbrotli-dev libsodium-dev
  libcurl4-openssl-dev libzip-dev libcups2-dev libsecret-1-dev libasio-dev
  libgtest-dev libgmock-dev
  libxtst-dev  # presses the mouse's buttons over the real window in the desktop suites
  libssl-dev  # the TLS stand-in of the e-Devlet bridge tests
  clang libclang-rt-14-dev  # the native fuzz target: libFuzzer and the sanitizers
  clang-format  # the native style check of the house rules
  # running and testing the desktop program
  xvfb xauth dbus dbus-x11 at-spi2-core gnome-keyring webkit2gtk-driver
  cups cups-bsd cups-client minisign imagemagick openssl
  chromium
  # the Windows cross build and its runs under wine
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64
  nsis  # makensis, which makes the Windows installer
  # the Windows build's libraries, cross-built from Debian's source packages
  dpkg-dev autoconf automake libtool libz-mingw-w64-dev
  # fonts for a readable page under Xvfb
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  # A package whose name is provided by something already installed (node
  # from elsewhere) does not need installing.
  case "$p" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash "$root/scripts/install/windows-libs.sh"
# The WebView2 SDK of the Windows build, from NuGet.
bash "$root/scripts/install/webview2.sh"

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" != 20 ]; then
  echo "Node.js 20 is needed (found $(node -v))" >&2
  exit 1
fi

cd "$root"
# npm ci is skipped when node_modules already matches the lock file.
stamp=node_modules/.ulmora-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
