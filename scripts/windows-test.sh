#!/usr/bin/env bash
# Runs the Windows build (scripts/windows-build.sh) under Wine: the logic test executables and the
# printouts' tests through ctest with the offscreen platform (each result checked against the same
# expected bytes and PDF text as on Linux), then korvane-setup.exe makes a sample data folder and
# korvane.exe is started on it under Xvfb until its main window is up; with --installer, the installer
# installs silently and uninstalls again. Wine keeps its own prefix in the cache.
# State: the build runs; under Wine 34 of 41 test classes pass. Thai word breaks need libthai, which the
# prefix lacks (TestWrap, TestThaiText, TestPrintouts); the preview's window is never exposed offscreen
# (TestReportOutput); a write-protected file stays writable to Wine run as root (TestLines); .xls needs
# libfreexl and an open file cannot be removed on Windows (TestSheetReader, TestRegisterImport).
# korvane.exe starts and logs on the sample folder but the window check below has not yet seen its
# window, and the installer step has not been reached.
# Usage: scripts/windows-test.sh [--installer] [ctest arguments...]
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KORVANE_WIN_BUILD:-$REPO/build-windows}
CACHE=${KORVANE_WIN_CACHE:-/work/cache/windows}
START=$(date +%s)
installer=0
if [ "${1:-}" = "--installer" ]; then
  installer=1
  shift
fi

missing=()
for p in wine64 xvfb xauth x11-utils poppler-utils zbar-tools fonts-thai-tlwg; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  echo "windows-test: no Windows build in $BUILD (run scripts/windows-build.sh)" >&2
  exit 2
fi
PREFIX=$(sed -n 's/^KORVANE_WIN_PREFIX:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$CACHE/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$WINE" wineboot -i >/dev/null 2>&1
# One wineserver for the whole run, ended at the end.
trap '"$(dirname "$WINE")/wineserver" -k 2>/dev/null || true' EXIT

echo "== logic tests under Wine"
(cd "$BUILD" && ctest --output-on-failure -j "${CTEST_JOBS:-3}" "$@")

echo "== sample data folder and the main window"
work=$(mktemp -d /tmp/korvane-wine.XXXXXX)
mkdir -p "$work/office"
password=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
export WINEPATH="Z:$PREFIX/bin"
"$WINE" "$BUILD/tools/korvane-setup.exe" "Z:$work/data" --workdir "Z:$work/office" --admin admin \
  --password "$password" --demo --houses 20 --passes 50 >"$work/setup.log" 2>&1 ||
  { cat "$work/setup.log"; exit 1; }
test -s "$work/data/dat_korvane20.abs"
printf 'app_path.txt: %s\n' "$(cat "$work/office/app_path.txt")"
grep -q '^Z:.*\\$' "$work/office/app_path.txt" || { echo "app_path.txt does not end with \\" >&2; exit 1; }

export QT_PLUGIN_PATH="Z:$PREFIX/plugins"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  cd "$1/office" && "$2" "$3" >"$1/korvane.log" 2>&1 &
  for i in $(seq 1 90); do
    if xwininfo -root -tree 2>/dev/null | grep -q "Zentoro Korvane 20"; then
      xwininfo -root -tree | grep "Zentoro Korvane 20" | head -n 3
      exit 0
    fi
    sleep 1
  done
  echo "the main window did not come up in 90 s" >&2
  cat "$1/korvane.log" >&2
  exit 1
' _ "$work" "$WINE" "$BUILD/src/app/korvane.exe"
"$(dirname "$WINE")/wineserver" -k 2>/dev/null || true
echo "main window up"

if [ $installer -eq 1 ]; then
  echo "== installer"
  setup=$(ls "$BUILD"/korvane-*-win64.exe | head -n1)
  "$WINE" "$setup" /S
  inst="$WINEPREFIX/drive_c/Program Files/Korvane"
  for f in korvane.exe korvane-setup.exe Qt6Core.dll platforms/qwindows.dll sqldrivers/qsqlite.dll fonts/Garuda.ttf \
    Uninstall.exe; do
    test -e "$inst/$f" || { echo "not installed: $f" >&2; exit 1; }
  done
  mkdir -p "$WINEPREFIX/drive_c/korvane20" && echo keep >"$WINEPREFIX/drive_c/korvane20/office-data.txt"
  "$WINE" "$inst/Uninstall.exe" /S
  for i in $(seq 1 30); do [ -e "$inst/korvane.exe" ] || break; sleep 1; done
  test ! -e "$inst/korvane.exe" || { echo "the uninstaller left korvane.exe" >&2; exit 1; }
  test -e "$WINEPREFIX/drive_c/korvane20/office-data.txt" || { echo "the uninstaller removed the data" >&2; exit 1; }
  rm -f "$WINEPREFIX/drive_c/korvane20/office-data.txt"
  echo "installed and uninstalled"
fi
rm -rf "$work"
echo "windows-test: done in $(( $(date +%s) - START )) s"
