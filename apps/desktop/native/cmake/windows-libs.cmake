# The C libraries of the Windows build that mingw-w64 lacks, built statically
# from Debian's source packages by scripts/install/windows-libs.sh into a
# prefix outside the tree. Gives the imported targets WinLibs::sodium,
# WinLibs::brotlidec and WinLibs::zip (over mingw-w64's own zlib).
set(ULMORA_WINDOWS_LIBS "$ENV{ULMORA_WINDOWS_LIBS}" CACHE PATH "Prefix of the Windows build's C libraries")
if(NOT ULMORA_WINDOWS_LIBS)
  set(ULMORA_WINDOWS_LIBS /opt/ulmora/mingw-w64 CACHE PATH "Prefix of the Windows build's C libraries" FORCE)
endif()
if(NOT EXISTS "${ULMORA_WINDOWS_LIBS}/versions")
  message(FATAL_ERROR "The Windows libraries are not in ${ULMORA_WINDOWS_LIBS}: run bash scripts/install/windows-libs.sh")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ULMORA_WINDOWS_LIBS}/versions")

# The prefix lies outside the toolchain's Windows root, so it is searched as
# it stands.
function(ulmora_windows_lib target file)
  string(MAKE_C_IDENTIFIER "${file}" var)
  find_library(ULMORA_WINLIB_${var} NAMES ${file} PATHS ${ULMORA_WINDOWS_LIBS}/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${ULMORA_WINLIB_${var}}
    INTERFACE_INCLUDE_DIRECTORIES ${ULMORA_WINDOWS_LIBS}/include)
endfunction()

ulmora_windows_lib(WinLibs::sodium libsodium.a)
# The headers mark every function as imported from a DLL unless told the
# library is linked in; random bytes come from advapi32.
set_target_properties(WinLibs::sodium PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
  INTERFACE_LINK_LIBRARIES advapi32)

ulmora_windows_lib(WinLibs::brotlicommon libbrotlicommon-static.a)
ulmora_windows_lib(WinLibs::brotlidec libbrotlidec-static.a)
set_target_properties(WinLibs::brotlidec PROPERTIES INTERFACE_LINK_LIBRARIES WinLibs::brotlicommon)

# mingw-w64's zlib from Debian (libz-mingw-w64-dev), linked in, not its DLL.
find_library(ULMORA_WINLIB_ZLIB NAMES libz.a REQUIRED)
find_path(ULMORA_WINLIB_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(WinLibs::zlib STATIC IMPORTED)
set_target_properties(WinLibs::zlib PROPERTIES
  IMPORTED_LOCATION ${ULMORA_WINLIB_ZLIB}
  INTERFACE_INCLUDE_DIRECTORIES ${ULMORA_WINLIB_ZLIB_INCLUDE})

ulmora_windows_lib(WinLibs::zip libzip.a)
set_target_properties(WinLibs::zip PROPERTIES INTERFACE_LINK_LIBRARIES "WinLibs::zlib;advapi32")
