#!/usr/bin/env bash
# Makes the H.264 test and benchmark clips with the system's ffmpeg and x264.
#   make-video-fixtures.sh [OUTDIR]          the committed CIF and D1 fixtures (default tests/data/video)
#   make-video-fixtures.sh --bench OUTDIR    the CIF, D1 and 720p clips of the decoder benchmark
# Every clip is an Annex-B elementary stream without B frames, each access unit led by an access-unit
# delimiter (H.264 NAL type 9, H.265 type 35) so that readers can cut it into frames, and the parameter
# sets repeated before every IDR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

x264opts="aud=1:repeat-headers=1:bframes=0:scenecut=0"

# The known picture: four solid quadrants, red top left, green top right, blue bottom left, white
# bottom right, 3 s at 25 fps, one IDR then P frames.
quadrants() {
    local out=$1 w=$2 h=$3 seconds=$4 keyint=$5
    local qw=$((w / 2)) qh=$((h / 2))
    ffmpeg -v error -y \
        -f lavfi -i "color=c=0xFF0000:s=${qw}x${qh}:r=25:d=${seconds}" \
        -f lavfi -i "color=c=0x00FF00:s=${qw}x${qh}:r=25:d=${seconds}" \
        -f lavfi -i "color=c=0x0000FF:s=${qw}x${qh}:r=25:d=${seconds}" \
        -f lavfi -i "color=c=0xFFFFFF:s=${qw}x${qh}:r=25:d=${seconds}" \
        -filter_complex "[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv420p" \
        -c:v libx264 -preset medium -x264-params "${x264opts}:keyint=${keyint}" -f h264 "$out"
}

# Moving test pattern with noise: what a camera stream costs to decode.
moving() {
    local out=$1 size=$2 seconds=$3 bitrate=$4
    ffmpeg -v error -y -f lavfi -i "testsrc2=s=${size}:r=25:d=${seconds}" \
        -vf "noise=alls=8:allf=t,format=yuv420p" \
        -c:v libx264 -preset veryfast -b:v "$bitrate" -x264-params "${x264opts}:keyint=50" -f h264 "$out"
}

# The same picture as H.265, 1 s, for the codec switch of the stream head.
quadrants_hevc() {
    local out=$1
    ffmpeg -v error -y \
        -f lavfi -i "color=c=0xFF0000:s=176x144:r=25:d=1" \
        -f lavfi -i "color=c=0x00FF00:s=176x144:r=25:d=1" \
        -f lavfi -i "color=c=0x0000FF:s=176x144:r=25:d=1" \
        -f lavfi -i "color=c=0xFFFFFF:s=176x144:r=25:d=1" \
        -filter_complex "[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv420p" \
        -c:v libx265 -preset fast \
        -x265-params "log-level=error:aud=1:repeat-headers=1:bframes=0:keyint=250:scenecut=0" -f hevc "$out"
}

if [ "${1:-}" = "--bench" ]; then
    out=${2:?output folder}
    mkdir -p "$out"
    moving "$out/cif.h264" 352x288 8 512k
    moving "$out/d1.h264" 704x576 8 1536k
    moving "$out/720p.h264" 1280x720 8 2560k
else
    out=${1:-$here/tests/data/video}
    mkdir -p "$out"
    quadrants "$out/quadrants_cif.h264" 352 288 3 250
    quadrants "$out/quadrants_d1.h264" 704 576 3 250
    quadrants_hevc "$out/quadrants_cif.h265"
fi
