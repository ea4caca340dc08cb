#!/usr/bin/env bash
# How close the model comes to a real disc: for a few short cases, encode a test
# movie at the computed video rate at constant bit rate, multiplex it as SVCD,
# build the disc image and compare the sectors it takes with the disc's capacity.
#
# Run by hand (not by the test command); needs ffmpeg, mjpegtools and vcdimager:
#   sudo apt-get install ffmpeg mjpegtools vcdimager
#   tools/svcd_fit_check.sh [path/to/quorvane-calc]
set -euo pipefail

calc=${1:-build/release/cli/quorvane-calc}
[ -x "$calc" ] || { echo "quorvane-calc not found at $calc (build it first)"; exit 2; }
for tool in ffmpeg mpeg2enc mplex vcdimager; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# disc minutes, movie minutes, ISO bytes, audio kbps
cases=(
  "4 3 1228800 224"
  "4 3 1000000 192"
  "3 2 1228800 128"
)

json_field() { sed -E "s/.*\"$1\":(-?[0-9]+).*/\1/"; }

printf '%-26s %-11s %-6s %-8s %-10s %-10s %s\n' "case (disc/movie/iso/aud)" "encoder" "video" "stream" "image" "capacity" "used"
for c in "${cases[@]}"; do
  read -r disc movie iso audio <<<"$c"
  out=$("$calc" --cd "$disc" --movie "$movie" --iso "$iso" --audio "$audio" --json)
  video=$(json_field videoKbps <<<"$out")
  secs=$((movie * 60))
  capacity=$((disc * 4500))

  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$secs" \
    -ac 2 -c:a mp2 -b:a "${audio}k" "$work/audio.mp2"
  src=(-f lavfi -i "testsrc2=size=480x576:rate=25:duration=$secs")

  # ffmpeg's MPEG-2 encoder at constant rate, ffmpeg's SVCD muxer.
  ffmpeg -v error -y "${src[@]}" -c:v mpeg2video -b:v "${video}k" -minrate "${video}k" \
    -maxrate "${video}k" -bufsize 1835k -g 15 -aspect 4:3 -pix_fmt yuv420p -f mpeg2video "$work/ff.m2v"
  ffmpeg -v error -y -i "$work/ff.m2v" -i "$work/audio.mp2" -c copy -f svcd -packetsize 2324 \
    "$work/ff.mpg"
  # mjpegtools: mpeg2enc at constant rate, mplex in SVCD mode.
  ffmpeg -v error -y "${src[@]}" -pix_fmt yuv420p -f yuv4mpegpipe - 2>/dev/null |
    mpeg2enc -v 0 -f 4 -a 2 -b "$video" --cbr -o "$work/mj.m2v" 2>/dev/null
  mplex -v 0 -f 4 -o "$work/mj.mpg" "$work/mj.m2v" "$work/audio.mp2" 2>/dev/null

  # vcdimager adds the ISO part, gaps and lead-out around the stream; it refuses
  # ffmpeg's SVCD streams (no scan-offset user data), so for those the image is
  # estimated as the stream plus the overhead it added to the mjpegtools stream.
  overhead=""
  for enc in mj ff; do
    stream=$(( ($(stat -c %s "$work/$enc.mpg") + 2323) / 2324 ))
    if (cd "$work" && vcdimager -t svcd -c "$enc.cue" -b "$enc.bin" "$enc.mpg" >/dev/null 2>&1); then
      sectors=$(($(stat -c %s "$work/$enc.bin") / 2352))
      overhead=$((sectors - stream))
      note=""
    else
      sectors=$((stream + ${overhead:-0}))
      note=" (est.)"
    fi
    pct=$(awk -v s="$sectors" -v c="$capacity" 'BEGIN { printf "%.2f%%", 100 * s / c }')
    name=$([ "$enc" = ff ] && echo ffmpeg || echo mjpegtools)
    printf '%-26s %-11s %-6s %-8s %-10s %-10s %s\n' "$disc/$movie/$iso/$audio" "$name" "$video" "$stream" \
      "$sectors$note" "$capacity" "$pct"
  done
done
