#!/usr/bin/env bash
# CI: builds the Debian package, checks it with lintian, the desktop entry and the AppStream file, installs
# it with apt, prepares a data folder with the installed korvane-setup and starts the installed korvane
# under Xvfb until its main window is up. Runs as root (apt) or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get install -y -q --no-install-recommends lintian desktop-file-utils appstream xdotool \
  dpkg-dev file >/dev/null

DEB=$(scripts/package.sh | tail -n 1)
echo "Package: $DEB"
lintian --fail-on error --tag-display-limit 0 "$DEB"
desktop-file-validate packaging/th.korvane.Korvane.desktop
appstreamcli validate --no-net packaging/th.korvane.Korvane.metainfo.xml

"${SUDO[@]}" apt-get install -y -q "./$DEB" >/dev/null
test "$(command -v korvane)" = /usr/bin/korvane
korvane --version
korvane-setup --version
man -w korvane korvane-setup >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf 'korvane\n' | QT_QPA_PLATFORM=offscreen korvane-setup "$WORK/data" --admin admin --password - \
  --workdir "$WORK/work" >/dev/null
test -f "$WORK/data/dat_korvane20.abs"

# The help videos and pages, when scripts/make-help made them before the package was built: installed,
# linked into the working folder, and the overview's page opens in the program's help window (no video
# player is installed here).
HELP_PAGE=
if compgen -G "build-help/help_korvane/vl_*.mp4" >/dev/null; then
  for f in build-help/help_korvane/vl_*.mp4 build-help/help_korvane/vl_*.html build-help/help_korvane/vl_*.srt; do
    test -f "/usr/share/korvane/help_korvane/$(basename "$f")" || { echo "not installed: $f"; exit 1; }
  done
  test -e "$WORK/work/help_korvane/vl_start.mp4"
  HELP_PAGE=1
fi

# Started as from the desktop menu: in the home folder, finding the working folder ~/korvane.
export HOME="$WORK/home"
mkdir -p "$HOME"
ln -s "$WORK/work" "$HOME/korvane"
cd "$HOME"
export HELP_PAGE MAP="$WORK/map.txt"
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  KORVANE_WIDGET_MAP=$MAP korvane & PID=$!
  centre() { awk -F"\t" -v k="$1" -v n="$2" "\$1 == k && \$2 == n { printf \"%d %d\", \$4 + \$6 / 2, \$5 + \$7 / 2; exit }" "$MAP" 2>/dev/null; }
  click() {
    for i in $(seq 1 100); do [ -n "$(centre "$1" "$2")" ] && break; sleep 0.1; done
    xdotool mousemove $(centre "$1" "$2") click 1
  }
  for i in $(seq 1 60); do
    if xdotool search --name "Zentoro Korvane" >/dev/null 2>&1; then
      echo "main window is up"
      if [ -n "$HELP_PAGE" ]; then
        click action mstart; click action N4
        for i in $(seq 1 100); do
          grep -q "ภาพรวมของระบบ" "$MAP" 2>/dev/null && grep -q "^widget	Browser" "$MAP" && break
          sleep 0.1
        done
        grep -q "^widget	Browser" "$MAP" || { echo "the overview page did not open in the help window"; kill $PID; exit 1; }
        echo "the overview page opened in the help window"
      fi
      sleep 1
      kill -0 $PID && kill $PID; exit 0
    fi
    kill -0 $PID 2>/dev/null || { echo "korvane ended before its window appeared"; exit 1; }
    sleep 0.5
  done
  echo "no main window after 30 s"; kill $PID; exit 1'
echo "install check passed"
