#!/usr/bin/env bash
# The screenshot tour: starts platsim --demo, seeds a throwaway home with its demo login, and runs
# tarnvik --tour in English and Simplified Chinese. Pictures go to <out>/en and <out>/zh.
#   scripts/tour.sh [bin folder (default build/release/bin)] [out folder (default <bin>/../tour)]
# Runs on the offscreen platform unless DISPLAY is set and TOUR_ON_DISPLAY=1. Exit code 1 when a language
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/release/bin}" && pwd)
out=${2:-$bin/../tour}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Bus 104 (D30003) stalls in its firmware upgrade: the firmware picture shows a run under way.
"$bin/platsim" --demo --stall-upgrade D30003 >"$work/platsim.out" 2>&1 &
sim_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^directory server: udp 127.0.0.1:\([0-9]*\)$/\1/p' "$work/platsim.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "tour: platsim did not start"; cat "$work/platsim.out"; exit 1; }

# Offscreen, one 1920 x 1080 screen (the largest login variant is 1366 x 768).
if [ "${TOUR_ON_DISPLAY:-0}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
  printf '{"screens":[{"name":"tour","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' \
    >"$work/screen.json"
  export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
fi
# Both languages at once, each in a home of its own.
tour_one() {
  local lang=$1 home="$work/home-$1"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  local -a in_home=(env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config"
                    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run")
  echo demo | "${in_home[@]}" "$bin/seedlogin" --server 127.0.0.1 --port "$port" --user demo || return 1
  rm -rf "${out:?}/$lang"
  "${in_home[@]}" "$bin/tarnvik" --tour "$out/$lang" --lang "$lang" >"$work/tour-$lang.log" 2>&1
}
tour_one en & en_pid=$!
tour_one zh & zh_pid=$!
status=0
for lang in en zh; do
  pid_var=${lang}_pid
  if ! wait "${!pid_var}"; then
    echo "tour: $lang failed; the end of its log:"
    tail -n 60 "$work/tour-$lang.log" || true
    status=1
  fi
  grep '^tour' "$work/tour-$lang.log" || true
done
echo "tour pictures: $out"
exit $status
