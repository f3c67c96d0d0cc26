#!/usr/bin/env bash
# Every hand-over name is listed once in client/shell/services/HandOverNames.cpp. Fails on a call to a name
# that is not listed, and on a listed name that no program code calls or no program code receives. Tests are
# left out: a name only a test calls or receives is dead in the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$root" <<'PY'
import pathlib, re, sys
root = pathlib.Path(sys.argv[1])
listing = (root / "client/shell/services/HandOverNames.cpp").read_text()
block = re.search(r'kNames\[\] = \{(.*?)\};', listing, re.S).group(1)
listed = re.findall(r'"([^"]+)"', block)
called, received = set(), set()
for path in (root / "client").rglob("*"):
    if path.suffix not in (".cpp", ".h") or path.name.startswith("HandOverNames"):
        continue
    text = path.read_text(errors="replace")
    called |= set(re.findall(r'\bHandOver\(\s*"([^"]+)"', text))
    received |= set(re.findall(r'\bSetHandOverReceiver\(\s*"([^"]+)"\s*,\s*(?!\{\})', text))
faults = []
for name in sorted(called - set(listed)):
    faults.append(f"called but not listed: {name}")
for name in sorted(listed):
    if name not in received:
        faults.append(f"received nowhere: {name}")
    if name not in called:
        faults.append(f"called nowhere: {name}")
for name in sorted({n for n in listed if listed.count(n) > 1}):
    faults.append(f"listed twice: {name}")
for fault in faults:
    print(f"check-handovers: {fault}")
print(f"check-handovers: {len(listed)} names, {len(faults)} faults")
sys.exit(1 if faults else 0)
PY
