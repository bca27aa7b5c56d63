# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which std::thread
# and Qt need). The libraries come from the prefix that scripts/windows-deps.sh builds; its path is read
# from KORVANE_WIN_PREFIX (the environment, so that CMake's try_compile projects see it too).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-ar)
set(CMAKE_RANLIB ${_triple}-ranlib)

if(NOT KORVANE_WIN_PREFIX AND DEFINED ENV{KORVANE_WIN_PREFIX})
  set(KORVANE_WIN_PREFIX $ENV{KORVANE_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${KORVANE_WIN_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${KORVANE_WIN_PREFIX})
# pkg-config looks only in the prefix, also when the build re-runs CMake by itself (without the
# environment of scripts/windows-build.sh), so that no library of the build machine is taken.
if(KORVANE_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${KORVANE_WIN_PREFIX}/lib/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
endif()

# Programs (moc, rcc, pkg-config) are the build machine's; headers, libraries and packages the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs run by the build (tests, the sample folder) go through Wine.
find_program(_wine64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(_wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine64})
endif()
