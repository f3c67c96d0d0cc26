#!/usr/bin/env bash
# Every hand-over name is listed once in client/shell/services/HandOverNames.cpp. Fails on a call to a name
# that is not listed, and on a listed name (not marked as waiting for its route) that no program code calls or
# no program code receives. Tests are left out: a name only a test calls or receives is dead in the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$root" <<'PY'
import pathlib, re, sys
root = pathlib.Path(sys.argv[1])
listing = (root / "client/shell/services/HandOverNames.cpp").read_text()
listed = dict(re.findall(r'\{"([^"]+)", HandOverState::(\w+)\}', listing))
called, received = set(), set()
for path in (root / "client").rglob("*"):
    if path.suffix not in (".cpp", ".h") or path.name.startswith("HandOverNames"):
        continue
    text = path.read_text(errors="replace")
    called |= set(re.findall(r'\bHandOver\(\s*"([^"]+)"', text))
    received |= set(re.findall(r'\bSetHandOverReceiver\(\s*"([^"]+)"\s*,\s*(?!\{\})', text))
faults = []
for name in sorted(called - listed.keys()):
    faults.append(f"called but not listed: {name}")
for name, state in sorted(listed.items()):
    if state in ("kWired", "kNoCallerYet") and name not in received:
        faults.append(f"received nowhere: {name}")
    if state in ("kWired", "kNoReceiverYet") and name not in called:
        faults.append(f"called nowhere: {name}")
    if state == "kNoReceiverYet" and name in received:
        faults.append(f"received, still marked as waiting for its receiver: {name}")
    if state == "kNoCallerYet" and name in called:
        faults.append(f"called, still marked as waiting for its caller: {name}")
for fault in faults:
    print(f"check-handovers: {fault}")
waiting = sum(1 for state in listed.values() if state != "kWired")
print(f"check-handovers: {len(listed)} names, {waiting} waiting for their routes, {len(faults)} faults")
sys.exit(1 if faults else 0)
PY
