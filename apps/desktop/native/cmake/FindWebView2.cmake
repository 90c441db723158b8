# Finds the WebView2 SDK that scripts/install/webview2.sh restored from NuGet,
# at the version cmake/webview2/webview2-sdk.csproj pins.
#
#   WebView2::headers      the SDK's headers (with the EventToken.h that
#                          mingw-w64 spells in lower case)
#   WebView2_LOADER_DLL    x64 WebView2Loader.dll, which the program loads at
#                          run time from its own folder
#   WebView2_FOUND
#
# The package folder is ULMORA_NUGET_PACKAGES (cache or environment), else
# /opt/ulmora/nuget, NUGET_PACKAGES or ~/.nuget/packages.
set(_webview2_project ${CMAKE_CURRENT_LIST_DIR}/webview2/webview2-sdk.csproj)
file(READ ${_webview2_project} _webview2_csproj)
string(REGEX MATCH "Include=\"Microsoft.Web.WebView2\" Version=\"\\[([^]]+)\\]\"" _ "${_webview2_csproj}")
set(WebView2_VERSION ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_webview2_project})

set(_webview2_roots)
foreach(_root IN ITEMS "${ULMORA_NUGET_PACKAGES}" "$ENV{ULMORA_NUGET_PACKAGES}" /opt/ulmora/nuget
                       "$ENV{NUGET_PACKAGES}" "$ENV{HOME}/.nuget/packages")
  if(_root)
    list(APPEND _webview2_roots "${_root}/microsoft.web.webview2/${WebView2_VERSION}/build/native")
  endif()
endforeach()

# The SDK lies outside the Windows sysroot that the toolchain file limits
# searches to.
find_path(WebView2_INCLUDE_DIR WebView2.h PATHS ${_webview2_roots} PATH_SUFFIXES include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(WebView2_LOADER_DLL WebView2Loader.dll PATHS ${_webview2_roots} PATH_SUFFIXES x64
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(WebView2 REQUIRED_VARS WebView2_INCLUDE_DIR WebView2_LOADER_DLL
  VERSION_VAR WebView2_VERSION)

if(WebView2_FOUND AND NOT TARGET WebView2::headers)
  add_library(WebView2::headers INTERFACE IMPORTED)
  set_target_properties(WebView2::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${WebView2_INCLUDE_DIR};${CMAKE_CURRENT_LIST_DIR}/webview2/include"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${WebView2_INCLUDE_DIR};${CMAKE_CURRENT_LIST_DIR}/webview2/include")
endif()
