#!/usr/bin/env bash
# Alarm soak (by hand, not a CI test): platsim pushes 100 alarms a second for 10 minutes into tarnvik (offscreen,
# logged in as demo, event pane and map shown). Every 10 s it prints tarnvik's resident size and the event-loop
# lag (the round trip of a test-control request, which the UI thread answers); at the end the RSS growth after
# the first minute, the lag's p50, p99 and maximum and the alarms platsim pushed against those the dispatch
# received, listed, shielded, handled without a row or dropped by rule (test-control "alarm counts").
#   bash scripts/soak-alarms.sh [build/asan/bin] [seconds] [rate]
# Goals: RSS growth < 5 % after the first minute, lag p99 < 100 ms, every alarm counted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/asan/bin}
seconds=${2:-600}
rate=${3:-100}
work=$(mktemp -d)
home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/run"
chmod 700 "$home/run"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
sim_out=$work/platsim.out
"$bin/platsim" --demo --alarm-rate "$rate" --online-changes 0 >"$sim_out" 2>&1 &
sim_pid=$!
tarnvik_pid=
cleanup() {
  [ -n "$tarnvik_pid" ] && kill "$tarnvik_pid" 2>/dev/null
  kill "$sim_pid" 2>/dev/null || true  # platsim was stopped already to report its count
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^directory server: udp 127.0.0.1:\([0-9]*\)$/\1/p' "$sim_out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "soak: platsim did not start"; cat "$sim_out"; exit 1; }
# exec: a program started in the background is the process whose pid $! gives (the RSS is read from it).
in_home() { exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config" \
              XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "$@"; }
echo demo | in_home "$bin/seedlogin" --server 127.0.0.1 --port "$port" --user demo >/dev/null
socket=$work/control
in_home env TARNVIK_TEST_CONTROL="$socket" "$bin/tarnvik" >"$work/tarnvik.out" 2>&1 &
tarnvik_pid=$!

python3 - "$socket" "$tarnvik_pid" "$seconds" "$rate" "$sim_pid" "$sim_out" <<'PY'
import os, re, signal, socket, sys, time
path, pid, seconds, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
sim_pid, sim_out = int(sys.argv[5]), sys.argv[6]

def connect():
    for _ in range(300):
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            return s
        except OSError:
            time.sleep(0.1)
    sys.exit("soak: tarnvik's test control did not answer")

sock = connect()
stream = sock.makefile("rw", encoding="utf-8", newline="\n")

def ask(command):
    stream.write(command + "\n")
    stream.flush()
    return stream.readline().strip()

def until(command, expected, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        if ask(command) == expected:
            return True
        time.sleep(0.2)
    return False

def rss_kb():
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

if not until("windows", "ok IDD_DLG_LOGIN") or ask("click IDD_DLG_LOGIN 1") != "ok" or not until("started", "ok 1"):
    sys.exit("soak: the login did not finish")
start = time.time()
lags, samples = [], []
next_print = start + 10
while time.time() - start < seconds:
    t0 = time.perf_counter()
    ask("started")
    lags.append((time.perf_counter() - t0) * 1000)
    if time.time() >= next_print:
        rss = rss_kb()
        samples.append((time.time() - start, rss))
        print(f"{int(time.time() - start):5d} s  RSS {rss / 1024:8.1f} MiB  lag now {lags[-1]:6.1f} ms  rows {ask('alarm rows').split('|')[0]}",
              flush=True)
        next_print += 10
    time.sleep(0.05)
lags.sort()
p99 = lags[int(len(lags) * 0.99) - 1] if lags else 0
after_minute = [rss for t, rss in samples if t >= 60]
growth = (after_minute[-1] - after_minute[0]) * 100.0 / after_minute[0] if len(after_minute) > 1 else 0.0
print(f"RSS growth after the first minute: {growth:.1f} %  (goal < 5 %)")
p50 = lags[len(lags) // 2] if lags else 0
print(f"event-loop lag p50 {p50:.1f} ms, p99 {p99:.1f} ms (goal < 100 ms), max {lags[-1] if lags else 0:.1f} ms "
      f"over {len(lags)} samples")
# platsim stops pushing and says how many it pushed; what is still on its way arrives meanwhile.
os.kill(sim_pid, signal.SIGTERM)
pushed = delivered = None
for _ in range(100):
    with open(sim_out) as f:
        found = re.search(r"^alarms pushed: (\d+) delivered: (\d+)$", f.read(), re.M)
    if found:
        pushed, delivered = int(found.group(1)), int(found.group(2))
        break
    time.sleep(0.1)
time.sleep(3)
received, listed, shielded, handled, dropped = (int(v) for v in ask("alarm counts").split()[1:6])
accounted = listed + shielded + handled + dropped
print(f"alarms pushed by platsim: {pushed}, delivered to the client: {delivered}; received by the dispatch: {received}")
print(f"  listed {listed}, shielded {shielded}, handled without a row {handled}, dropped by rule {dropped}")
print(f"every alarm counted: {'yes' if delivered == received == accounted else 'NO'}  (received = delivered = "
      f"listed + shielded + handled + dropped)")
PY
