#!/usr/bin/env bash
# CI: makes the two short help videos (the login and overview, the residents' registry) with
# scripts/make-help from an existing build and checks them: an H.264 yuv420p film within the expected
# length and size, no blank frame at any caption (ffmpeg signalstats), and every caption of the step
# list in the .srt. Usage: scripts/check-help-videos.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "$1")
OUT=$(realpath -m "${2:-build-help/help_korvane}")
NAMES=(vl_start vl_ref_cust)

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} scripts/make-help --build "$BUILD" --out "$OUT" "${NAMES[@]}"

fail() { echo "help video check: $*" >&2; exit 1; }
for name in "${NAMES[@]}"; do
  mp4=$OUT/$name.mp4 srt=$OUT/$name.srt
  [ -s "$mp4" ] && [ -s "$srt" ] && [ -s "$OUT/$name.html" ] || fail "$name: video, captions or page missing"
  read -r codec pix < <(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,pix_fmt -of csv=p=0 "$mp4" | tr ',' ' ')
  [ "$codec" = h264 ] && [ "$pix" = yuv420p ] || fail "$name: $codec $pix, not h264 yuv420p"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$mp4")
  awk -v d="$duration" 'BEGIN { exit !(d >= 10 && d <= 90) }' || fail "$name: $duration s long"
  size=$(stat -c %s "$mp4")
  [ "$size" -ge 20000 ] && [ "$size" -le 20000000 ] || fail "$name: $size bytes"
  # The faststart index comes before the film's data.
  head -c 4096 "$mp4" | grep -q moov || fail "$name: not made for streaming (+faststart)"
  # Each caption of the step list is in the .srt, and the frame in the middle of it is not blank above
  # the caption band (the burned-in caption alone would pass).
  while IFS='|' read -r verb caption _; do
    [ "$verb" = say ] || continue
    grep -qF -- "$caption" "$srt" || fail "$name: caption '$caption' not in $srt"
  done <"scripts/help-steps/$name.steps"
  mapfile -t spans < <(grep -- '-->' "$srt")
  [ ${#spans[@]} -ge 3 ] || fail "$name: only ${#spans[@]} captions"
  for span in "${spans[@]}"; do
    mid=$(awk -v s="$span" 'BEGIN { split(s, p, " --> "); n = split(p[1] "," p[2], t, "[:,]");
      a = t[1] * 3600 + t[2] * 60 + t[3] + t[4] / 1000; b = t[5] * 3600 + t[6] * 60 + t[7] + t[8] / 1000;
      printf "%.2f", (a + b) / 2 }')
    range=$(ffmpeg -v error -ss "$mid" -i "$mp4" -frames:v 1 \
      -vf "crop=iw:ih-120:0:0,signalstats,metadata=print:file=-" -f null - |
      awk -F= '/YMIN/ { lo = $2 } /YMAX/ { hi = $2 } END { print hi - lo }')
    [ "${range:-0}" -ge 64 ] || fail "$name: the frame at $mid s is blank (luma range ${range:-none})"
  done
  echo "$name: $duration s, $size bytes, ${#spans[@]} captions: checked"
done
