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

# Started as from the desktop menu: in the home folder, finding the working folder ~/korvane.
export HOME="$WORK/home"
mkdir -p "$HOME"
ln -s "$WORK/work" "$HOME/korvane"
cd "$HOME"
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  korvane & PID=$!
  for i in $(seq 1 60); do
    if xdotool search --name "Zentoro Korvane" >/dev/null 2>&1; then
      echo "main window is up"; sleep 1
      kill -0 $PID && kill $PID; exit 0
    fi
    kill -0 $PID 2>/dev/null || { echo "korvane ended before its window appeared"; exit 1; }
    sleep 0.5
  done
  echo "no main window after 30 s"; kill $PID; exit 1'
echo "install check passed"
