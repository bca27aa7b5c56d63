#!/usr/bin/env bash
# Builds the Debian package korvane_<version>_<arch>.deb in build-pkg/ (a release build without tests).
# Install it with: sudo apt install ./build-pkg/korvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
BUILD=${KORVANE_PKG_BUILD:-build-pkg}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target korvane korvane-setup manpages debian_changelog
rm -f "$BUILD"/korvane_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/korvane_*.deb
