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
# A program folder of one run's own: the program writes into its folder (the skin's pictures, logo settings,
# logs), so the two runs at once must not share one. The program is hard-linked (copied across file systems)
# so that it takes this folder as its own, the data beside it is copied and the rest of the build is linked.
program_folder() {
  local folder=$1 entry name
  mkdir -p "$folder/Log"
  for entry in "$bin"/*; do
    name=${entry##*/}
    case $name in
      Log) ;;
      tarnvik) ln "$entry" "$folder/$name" 2>/dev/null || cp "$entry" "$folder/$name" ;;
      plugin | testplugins) ln -s "$entry" "$folder/$name" ;;
      *)
        if [ -d "$entry" ] || { [ -f "$entry" ] && [ ! -x "$entry" ]; }; then
          cp -R "$entry" "$folder/$name"
        else
          ln -s "$entry" "$folder/$name"
        fi
        ;;
    esac
  done
}
# Both languages at once, each in a home and a program folder of its own; a run that has not ended in 15
# minutes is stopped (the tour itself ends an unanswered modal window within seconds).
tour_one() {
  local lang=$1 home="$work/home-$1" program="$work/program-$1"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  program_folder "$program" || return 1
  local -a in_home=(env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config"
                    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run")
  echo demo | "${in_home[@]}" "$program/seedlogin" --server 127.0.0.1 --port "$port" --user demo || return 1
  rm -rf "${out:?}/$lang"
  local status=0
  "${in_home[@]}" timeout --kill-after=10 900 "$program/tarnvik" --tour "$out/$lang" --lang "$lang" \
    >"$work/tour-$lang.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] && echo "tour: $lang did not end within 15 minutes" >>"$work/tour-$lang.log"
  return "$status"
}
tour_one en & en_pid=$!
tour_one zh & zh_pid=$!
status=0
for lang in en zh; do
  pid_var=${lang}_pid
  # The program's own account of its links to the platform (the login, the subscriptions, the status polls),
  # from its logs in time order: a tip an entry answered with the link lost passes the tour, and these lines
  # tell when and why a link went and when it came back. A failed run prints them all, a passed one its losses.
  links='GPS_LOGIN_DISCNT\|login failed\|link to the platform\|link: .* \(lost\|down\|skipped\)[: ]'
  if ! wait "${!pid_var}"; then
    echo "tour: $lang failed; the end of its log:"
    tail -n 60 "$work/tour-$lang.log" || true
    status=1
    links='link: \|GPS_LOGIN_DISCNT\|login failed\|link to the platform\|logged in again'
  fi
  grep '^tour' "$work/tour-$lang.log" || true
  grep -h "$links" "$work/program-$lang"/Log/*.log 2>/dev/null | sort -s -k1,2 |
    sed "s/^/tour: $lang link: /" || true
done
echo "tour pictures: $out"
exit $status
