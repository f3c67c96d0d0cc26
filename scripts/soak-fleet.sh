#!/usr/bin/env bash
# Fleet soak (by hand, not a CI test): platsim serves a generated fleet (N vehicles with two 4-channel devices each,
# each reporting its own fix time and status bits) and pushes 100 alarms, 500 running records a second and a device
# going online or offline every 5 s into tarnvik (release build, offscreen, logged in as demo: the main window with the
# device tree, the map page and the event pane). It prints how long platsim took to start and the login took to a filled
# tree; every 10 s the resident size and the UI thread's lateness so far; at the end the lateness of a 10 ms timer on
# the UI thread (median, p99, maximum; also the maximum of the first minute after the login and the maximum after it),
# the round trip of a trivial test-control request, the RSS at 60 s and at the end, and the alarms platsim pushed
# against the dispatch counters (test-control "alarm counts").
#   bash scripts/soak-fleet.sh [build/release/bin] [seconds] [vehicles]
# Goals at 10,000 vehicles: lateness p99 <= 50 ms and max <= 150 ms, round trip p99 <= 50 ms, RSS growth after
# the first minute < 5 %, login to a filled tree <= 2 s, every alarm counted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/bin}
seconds=${2:-600}
vehicles=${3:-10000}
work=$(mktemp -d)
home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/run"
chmod 700 "$home/run"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
sim_out=$work/platsim.out
sim_start=$(date +%s.%N)
"$bin/platsim" --scale "$vehicles" --alarm-rate 100 --running-rate 500 --online-changes 5 >"$sim_out" 2>&1 &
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
for _ in $(seq 1 1200); do
  port=$(sed -n 's/^directory server: udp 127.0.0.1:\([0-9]*\)$/\1/p' "$sim_out")
  [ -n "$port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "soak: platsim did not start"; cat "$sim_out"; exit 1; }
echo "platsim --scale $vehicles started in $(echo "$(date +%s.%N) - $sim_start" | bc) s," \
     "RSS $(($(awk '/^VmRSS:/ {print $2}' "/proc/$sim_pid/status") / 1024)) MiB"
# exec: a program started in the background is the process whose pid $! gives (the RSS is read from it).
in_home() { exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config" \
              XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "$@"; }
echo demo | in_home "$bin/seedlogin" --server 127.0.0.1 --port "$port" --user demo >/dev/null
socket=$work/control
in_home env TARNVIK_TEST_CONTROL="$socket" "$bin/tarnvik" >"$work/tarnvik.out" 2>&1 &
tarnvik_pid=$!

python3 - "$socket" "$tarnvik_pid" "$seconds" "$vehicles" "$sim_pid" "$sim_out" <<'PY'
import os, re, signal, socket, sys, time
path, pid, seconds, vehicles = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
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

def until(command, check, timeout=120, step=0.2):
    end = time.time() + timeout
    while time.time() < end:
        if check(ask(command)):
            return True
        time.sleep(step)
    return False

def rss_kb():
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def lateness():
    return dict(kv.split("=") for kv in ask("lateness").split()[1:])

if not until("windows", lambda a: a == "ok IDD_DLG_LOGIN"):
    sys.exit("soak: no login window")
# The tree holds every vehicle and its channels once it is filled (no longer "filling").
clicked = time.time()
if ask("click IDD_DLG_LOGIN 1") != "ok":
    sys.exit("soak: the login could not be started")
if not until("started", lambda a: a == "ok 1", step=0.02) or \
   not until("treeitems", lambda a: int(a.split()[1]) > vehicles and not a.endswith("filling"), step=0.02):
    # An upgrade prompt (IDD_DLG_UPGRADE) means the program's data files are missing beside it.
    sys.exit(f"soak: the login did not finish; windows: {ask('windows')[3:]}")
login_s = time.time() - clicked
ask("lateness reset")
start = time.time()
print(f"login to a filled tree: {login_s:.2f} s (goal <= 2 s)  tree items {ask('treeitems').split()[1]}", flush=True)
trips, samples = [], []
first_minute = None
next_print = start + 10
while time.time() - start < seconds:
    t0 = time.perf_counter()
    ask("started")
    trips.append((time.perf_counter() - t0) * 1000)
    now = time.time()
    if first_minute is None and now - start >= 60:
        first_minute = dict(kv.split("=") for kv in ask("lateness mark").split()[1:])
    if now >= next_print:
        rss = rss_kb()
        samples.append((now - start, rss))
        late = lateness()
        print(f"{int(now - start):5d} s  RSS {rss / 1024:8.1f} MiB  lateness p50 {late['p50']} p99 {late['p99']} "
              f"max {late['max']} ms  round trip now {trips[-1]:6.1f} ms  rows {ask('alarm rows').split('|')[0][3:]}",
              flush=True)
        next_print += 10
    time.sleep(0.05)
late = lateness()
trips.sort()
pct = lambda xs, f: xs[min(len(xs) - 1, int(len(xs) * f))] if xs else 0
print(f"UI-thread lateness (10 ms timer, {late['samples']} ticks): p50 {late['p50']} ms, p99 {late['p99']} ms "
      f"(goal <= 50), max {late['max']} ms (goal <= 150)")
if first_minute is not None:
    print(f"  first minute after the login: p99 {first_minute['p99']} ms, max {first_minute['max']} ms (goal <= 150)")
    # An older program does not know the mark.
    print(f"  after the first minute: max {late.get('markmax', 'unknown')} ms")
print(f"test-control round trip: p50 {pct(trips, 0.5):.1f} ms, p99 {pct(trips, 0.99):.1f} ms (goal <= 50), "
      f"max {trips[-1] if trips else 0:.1f} ms over {len(trips)} requests")
at_minute = [rss for t, rss in samples if t >= 60]
end_rss = rss_kb()
if at_minute:
    growth = (end_rss - at_minute[0]) * 100.0 / at_minute[0]
    print(f"RSS at 60 s {at_minute[0] / 1024:.1f} MiB, at the end {end_rss / 1024:.1f} MiB: growth {growth:.1f} % "
          f"(goal < 5 %)")
else:
    print(f"RSS at the end {end_rss / 1024:.1f} MiB (the run was shorter than a minute)")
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
