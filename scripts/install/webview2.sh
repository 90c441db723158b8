#!/usr/bin/env bash
# The WebView2 SDK of the Windows build: the NuGet package Microsoft.Web.WebView2
# at the version that apps/desktop/native/cmake/webview2/webview2-sdk.csproj
# pins, restored with the dotnet client into a folder outside the tree
# ($ULMORA_NUGET_PACKAGES, /opt/ulmora/nuget unless told), where the Windows
# build finds it (cmake/FindWebView2.cmake). Skipped when already there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
project=$root/apps/desktop/native/cmake/webview2/webview2-sdk.csproj
packages=${ULMORA_NUGET_PACKAGES:-/opt/ulmora/nuget}
version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\[\([^]]*\)\]".*/\1/p' "$project")
sdk=$packages/microsoft.web.webview2/$version/build/native

if [ -f "$sdk/include/WebView2.h" ] && [ -f "$sdk/x64/WebView2Loader.dll" ]; then
  exit 0
fi
if ! command -v dotnet >/dev/null; then
  echo "the dotnet client is needed to restore the WebView2 SDK (Microsoft.Web.WebView2 $version) from NuGet;" \
    "the Windows build stops without it" >&2
  exit 0
fi

# The restore writes its own files beside the project: a copy in a throw-away
# folder keeps them out of the tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$project" "$work/"
mkdir -p "$packages"
echo "restoring Microsoft.Web.WebView2 $version into $packages"
if ! DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
  dotnet restore "$work/webview2-sdk.csproj" --packages "$packages" >"$work/restore.log" 2>&1; then
  cat "$work/restore.log" >&2
  echo "the WebView2 SDK could not be restored; the Windows program is not built without it" >&2
  exit 0
fi
[ -f "$sdk/include/WebView2.h" ] || { echo "the restored package has no $sdk/include/WebView2.h" >&2; exit 0; }
