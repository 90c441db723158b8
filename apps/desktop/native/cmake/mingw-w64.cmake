# Cross build of the host's Windows halves with Debian's mingw-w64 (the
# POSIX-threads flavour, which std::thread and std::mutex need):
#
#   cmake -S apps/desktop/native -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=apps/desktop/native/cmake/mingw-w64.cmake
#
# The programs it makes run under wine without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ULMORA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ULMORA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ULMORA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ULMORA_MINGW_PREFIX}-windres)

# Headers and libraries come from the Windows sysroot only, never from the
# build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${ULMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and winpthreads linked in: a wine prefix has no copy.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
