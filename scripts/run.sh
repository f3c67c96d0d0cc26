#!/usr/bin/env bash
# The README's run command: installs what is missing, builds the release build, starts the demo platform
# (platsim --demo) on 127.0.0.1, seeds a demo home under the build folder with the platform's demo login
# (server 127.0.0.1, its port, user "demo", the password given on standard input into the secret store) and
# runs tarnvik in that home, its login window filled in. platsim stops when tarnvik exits. Without a display
# it runs the screenshot tour in English and Chinese instead and prints the pictures' folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset release
cmake --build --preset release -j "$(nproc)"
bin=$root/build/release/bin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; running the screenshot tour"
  exec bash scripts/tour.sh "$bin" "$root/build/release/tour"
fi

home=$root/build/release/demo-home
mkdir -p "$home/.config" "$home/.local/share" "$home/run"
chmod 700 "$home/run"
sim_out=$(mktemp)
"$bin/platsim" --demo --alarm-rate 0.2 --alarm-mix demo >"$sim_out" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$sim_out"' EXIT
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^directory server: udp 127.0.0.1:\([0-9]*\)$/\1/p' "$sim_out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "run: platsim did not start"; cat "$sim_out"; exit 1; }
cat "$sim_out"
# The map library's geocoder asks platsim's reverse geocoding (cartola.ini beside the library).
http_port=$(sed -n 's/^HTTP commands and web server: tcp 127.0.0.1:\([0-9]*\)$/\1/p' "$sim_out")
printf '[GEOCODER]\nURL=http://127.0.0.1:%s/\n' "$http_port" >"$bin/cartola.ini"

# The demo home keeps its secrets in its own sealed file, apart from the desktop's keyring.
in_home() { env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config" \
              XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" "$@"; }
# The push-to-talk settings name platsim's push-to-talk server.
ptt_port=$(sed -n 's/^push-to-talk server: tcp 127.0.0.1:\([0-9]*\)$/\1/p' "$sim_out")
echo demo | in_home "$bin/seedlogin" --server 127.0.0.1 --port "$port" --user demo --push-to-talk "$ptt_port"
in_home "$bin/tarnvik" "$@"
