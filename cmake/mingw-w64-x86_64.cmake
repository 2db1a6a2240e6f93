# Cross-compiling for Windows x86_64 with Debian's MinGW-w64 g++ (posix threads).
# Only the MinGW sysroot and the prefixes the Qt toolchain file adds are searched: the
# host's own headers and libraries would otherwise be picked up and break the build.
# Used alone to build Qt, or chain-loaded by Qt's qt.toolchain.cmake for the project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NQ48_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NQ48_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NQ48_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NQ48_MINGW_TRIPLE}-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NQ48_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
