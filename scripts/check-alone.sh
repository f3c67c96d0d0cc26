#!/usr/bin/env bash
# The test presets compile each target's sources together in batches (unity build), where a source that misses
# an include still compiles when an earlier source of its batch has it. This check compiles on their own
# (-fsyntax-only, with their batch's flags) the sources that changed since a base revision (default HEAD^1: the
# last commit, or for a merge the branch it merged) and those changed in the working tree, so a missing include
# fails where it is written. Checking every source this way costs more CPU time than the whole sanitizer build.
#   scripts/check-alone.sh <build folder with compile_commands.json> [base revision]
# Sources that the build does not compile (another preset's) are left out; without the base revision (a shallow
# clone) only the working tree's changes are checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
base=${2:-HEAD^1}
cd "$root"
changed=$( (git diff --name-only --diff-filter=d "$base" -- 2>/dev/null || git diff --name-only --diff-filter=d HEAD --
            git ls-files --others --exclude-standard) | grep -E '\.(c|cc|cpp)$' | sort -u || true)
exec python3 - "$root" "$build" "$(nproc)" <<PY
import json, pathlib, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

root, build, jobs = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3])
changed = [root / line for line in """$changed""".split() if line]

# Each source's compile command: its own, or its batch's (a batch file includes its sources by absolute path).
commands = {}
for entry in json.loads((build / "compile_commands.json").read_text()):
    source = pathlib.Path(entry["file"])
    if "/Unity/unity_" in entry["file"]:
        for line in source.read_text().splitlines():
            found = re.match(r'#include "(.+)"', line)
            if found:
                commands[pathlib.Path(found.group(1))] = (entry, source)
    else:
        commands[source] = (entry, source)

def alone(entry, batch, source):
    words, out, skip = shlex.split(entry["command"]), [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word not in ("-c", "-MD", "-MMD") and not word.startswith(("-fsanitize", "-g")):
            out.append(str(source) if word == str(batch) else word)
    out.insert(1, "-fsyntax-only")
    result = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    return source, result.returncode, result.stderr

todo = [(*commands[s], s) for s in changed if s in commands]
with ThreadPoolExecutor(jobs) as pool:
    failed = [r for r in pool.map(lambda t: alone(*t), todo) if r[1] != 0]
for source, _, errors in failed:
    print(f"{source.relative_to(root)} does not compile on its own:\n{errors}")
print(f"check-alone: {len(todo)} changed sources compiled on their own, {len(failed)} failed")
sys.exit(1 if failed else 0)
PY
