#!/usr/bin/env bash
# Installs what is missing, builds Korvane, prepares a sample data folder (a small estate with residents,
# vehicles, staff, services and gate passes) with its app_path.txt, prints the sample login and starts
# the program on it. Usage: scripts/run.sh   (KORVANE_SAMPLE=folder to put the sample elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

scripts/deps.sh
BUILD=$(realpath -m "${KORVANE_BUILD:-build-run}")
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target korvane korvane-setup

SAMPLE=${KORVANE_SAMPLE:-$ROOT/sample}
LOGIN=admin
PASSWORD=korvane
if [ ! -f "$SAMPLE/data/dat_korvane20.abs" ]; then
  printf '%s\n' "$PASSWORD" | "$BUILD/tools/korvane-setup" "$SAMPLE/data" --admin "$LOGIN" --password - \
    --admin-name "ผู้ดูแลระบบ" --workdir "$SAMPLE" --demo
fi
# The help videos and pages, when scripts/make-help has made them (it is not waited for here).
if compgen -G "$ROOT/build-help/help_korvane/vl_*" >/dev/null; then
  mkdir -p "$SAMPLE/help_korvane"
  for f in "$ROOT"/build-help/help_korvane/vl_*; do
    [ -e "$SAMPLE/help_korvane/$(basename "$f")" ] || ln -s "$f" "$SAMPLE/help_korvane/"
  done
fi
echo
echo "Sample data folder: $SAMPLE/data"
echo "Sample login:       $LOGIN / $PASSWORD   (menu เริ่ม / เลิก > Login / Logout)"
echo

cd "$SAMPLE"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: starting under Xvfb on :99"
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$BUILD/src/app/korvane"
fi
exec "$BUILD/src/app/korvane"
