#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvane need, when they are missing.
# Runs apt-get as root, or through sudo for another user. "--update" refreshes the package lists first;
# "--help-videos" adds what scripts/make-help records with (a window manager, xdotool, ffmpeg).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-l10n-tools libqt6sql6-sqlite qt6-serialport-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libzint-dev libjpeg62-turbo-dev libsodium-dev libsqlite3-dev libthai0
  libqpdf-dev libxlsxwriter-dev libzip-dev libfreexl-dev
  postgresql libqt6sql6-psql libpq-dev
  fonts-thai-tlwg
  poppler-utils zbar-tools sqlite3 socat xvfb xauth clang-format
  vde2 iproute2
)
HELP_VIDEO_PACKAGES=(openbox xdotool x11-utils ffmpeg)

UPDATE=
for arg in "$@"; do
  case "$arg" in
    --update) UPDATE=1 ;;
    --help-videos) PACKAGES+=("${HELP_VIDEO_PACKAGES[@]}") ;;
    *) echo "deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ -z "$UPDATE" ] && [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$UPDATE" ] || [ ${#missing[@]} -gt 0 ]; then
  "${SUDO[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
