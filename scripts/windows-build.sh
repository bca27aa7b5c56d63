#!/usr/bin/env bash
# Cross-builds Korvane for 64-bit Windows against the prefix of scripts/windows-deps.sh: korvane.exe,
# korvane-setup.exe, the logic test executables (and the printouts' tests), then the installer
# korvane-2.5-win64.exe with CPack's NSIS generator. Release build in build-windows/ (or $KORVANE_WIN_BUILD).
# Needs a ready prefix: it never builds one (run scripts/windows-deps.sh for that).
# Usage: scripts/windows-build.sh [--no-installer]
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KORVANE_WIN_BUILD:-$REPO/build-windows}
JOBS=${JOBS:-4}
START=$(date +%s)

if ! PREFIX=$("$REPO/scripts/windows-deps.sh" --print-prefix); then
  echo "windows-build: no ready Windows prefix (run scripts/windows-deps.sh first)" >&2
  exit 2
fi
export KORVANE_WIN_PREFIX=$PREFIX
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
unset PKG_CONFIG_PATH

cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKORVANE_WIN_PREFIX="$PREFIX" -DKORVANE_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$BUILD" -j "$JOBS"
echo "windows-build: programs and tests built in $(( $(date +%s) - START )) s"
if [ "${1:-}" != "--no-installer" ]; then
  (cd "$BUILD" && cpack -G NSIS)
  ls -l "$BUILD"/korvane-*-win64.exe
fi
echo "windows-build: done in $(( $(date +%s) - START )) s"
