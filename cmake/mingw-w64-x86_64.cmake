# Cross-compiles Windows x86-64 programs with Debian's MinGW-w64 toolchain (g++-mingw-w64-x86-64). The POSIX-thread
# flavour of the compiler is used, as the win32 flavour of GCC 12 has no std::thread or std::mutex. Tests run under
# Wine through the emulator set below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triple x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${mingw_triple}-gcc-posix ${mingw_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_triple}-g++-posix ${mingw_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_triple}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VARNELL_WINE NAMES wine wine64)
if(VARNELL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VARNELL_WINE}")
endif()

find_program(VARNELL_CCACHE ccache)
if(VARNELL_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VARNELL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VARNELL_CCACHE}")
endif()
