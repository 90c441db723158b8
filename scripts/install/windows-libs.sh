#!/usr/bin/env bash
# The C libraries that the Windows build links and mingw-w64 has no copy of
# (libsodium, brotli, libzip over the zlib of libz-mingw-w64-dev), built from
# Debian's own source packages at the versions the Linux build uses, as
# static libraries, into a prefix outside the tree that the Windows build
# finds by itself (apps/desktop/native/cmake/windows-libs.cmake). Nothing is
# built again while the prefix holds these versions.
set -euo pipefail

prefix=${ULMORA_WINDOWS_LIBS:-/opt/ulmora/mingw-w64}
host=x86_64-w64-mingw32
# source package, version (as bookworm's main archive holds it)
sources=(
  "libsodium 1.0.18-1+deb12u1"
  "brotli 1.0.9-2"
  "libzip 1.7.3-1"
)
# Bump to build everything again when the build steps below change.
recipe=1

want=$(printf 'recipe %s\n' "$recipe"; printf '%s\n' "${sources[@]}")
if [ -f "$prefix/versions" ] && [ "$(cat "$prefix/versions")" = "$want" ]; then
  exit 0
fi

# apt-get source needs the source indexes of the same archive the machine
# installs from.
list=/etc/apt/sources.list.d/ulmora-deb-src.sources
if [ ! -f "$list" ]; then
  cat >"$list" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -q -o DPkg::Lock::Timeout=600
fi

work=$(mktemp -d /tmp/ulmora-windows-libs.XXXXXX)
trap 'rm -rf "$work"' EXIT
# apt fetches as its own user, which must be able to write here.
chmod 755 "$work"
cd "$work"

for entry in "${sources[@]}"; do
  read -r name version <<<"$entry"
  # The suite, not "=version": apt would take the pool path of a security
  # update for the files both versions share.
  apt-get source --download-only -q "$name/bookworm" >/dev/null
  if [ ! -f "${name}_${version}.dsc" ]; then
    echo "windows-libs: Debian's $name is not at $version any more:" "$name"_*.dsc >&2
    exit 1
  fi
  # Unpacks with Debian's patches applied. apt-get has already checked the
  # files against the archive's signed index.
  dpkg-source --no-check -x "${name}_${version}.dsc" "$name" >/dev/null
done

rm -rf "$prefix"
mkdir -p "$prefix"
jobs=$(nproc)

# The cross compiler of the program's own build (POSIX threads flavour).
export CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib
cmake_cross=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
  -DCMAKE_C_COMPILER=$CC -DCMAKE_RC_COMPILER=$host-windres
  -DCMAKE_FIND_ROOT_PATH="/usr/$host;$prefix"
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
)

# Debian's libsodium source is the release's git tree: configure is made
# here, as Debian's own build does. -fstack-protector would make every
# program that links the library need libssp.
(cd libsodium && autoreconf -fi >/dev/null 2>&1 && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
  --disable-ssp --disable-dependency-tracking >/dev/null && make -s -j"$jobs" >/dev/null && make -s install >/dev/null)

# brotli 1.0.9 builds shared and static flavours side by side; only the
# static ones (brotli*-static) are kept.
cmake -S brotli -B brotli-build "${cmake_cross[@]}" -DBROTLI_DISABLE_TESTS=ON >/dev/null
cmake --build brotli-build -j"$jobs" --target brotlicommon-static brotlidec-static brotlienc-static >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp brotli-build/libbrotli*-static.a "$prefix/lib/"
cp -r brotli/c/include/brotli "$prefix/include/"

# Reading a package needs neither encryption nor other compression methods.
cmake -S libzip -B libzip-build "${cmake_cross[@]}" \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >/dev/null
cmake --build libzip-build -j"$jobs" >/dev/null
cmake --install libzip-build >/dev/null

printf '%s\n' "$want" >"$prefix/versions"
echo "windows-libs: built into $prefix"
