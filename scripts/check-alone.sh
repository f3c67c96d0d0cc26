#!/usr/bin/env bash
# The test presets compile each target's sources together in batches (unity build), where a source that misses
# an include still compiles when an earlier source of its batch has it, and a header that misses one still
# compiles behind the includes of every source that uses it. This check compiles on their own (-fsyntax-only,
# with their batch's flags), for the changes since a base revision and those in the working tree:
#   - every changed source;
#   - every changed header, alone in a source of its own (with the flags of a source that includes it), so a
#     header's new dependency fails where it is written;
#   - the sources that include a changed header directly, where that header lost an #include they may have
#     leant on.
# The default base is the first parent of the newest merge on the first-parent line: the branch that merge
# brought in and everything committed since (a submission of several branches: name its base). Checking every
# source this way costs more CPU time than the whole sanitizer build.
#   scripts/check-alone.sh <build folder with compile_commands.json> [base revision]
# Sources that the build does not compile (another preset's) are left out; without the base revision (a shallow
# clone) only the working tree's changes are checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"
base=${2:-}
if [ -z "$base" ]; then
  merge=$(git rev-list --first-parent --merges -n 1 HEAD 2>/dev/null || true)
  base=${merge:+$merge^1}
  base=${base:-HEAD^1}
fi
changed=$( (git diff --name-only --diff-filter=d "$base" -- 2>/dev/null || git diff --name-only --diff-filter=d HEAD --
            git ls-files --others --exclude-standard) | grep -E '\.(c|cc|cpp|h|hpp)$' | sort -u || true)
exec python3 - "$root" "$build" "$(nproc)" "$base" <<PY
import json, pathlib, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

root, build, jobs, base = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
changed = [root / line for line in """$changed""".split() if line]
sources = [p for p in changed if p.suffix in (".c", ".cc", ".cpp")]
headers = [p for p in changed if p.suffix in (".h", ".hpp")]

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

def includes(text):
    return set(re.findall(r'^\s*#\s*include\s*([<"][^>"]+[>"])', text, re.M))

# A header that lost an #include since the base: its includers may have leant on what it brought.
def shrunk(header):
    before = subprocess.run(["git", "show", f"{base}:{header.relative_to(root)}"], cwd=root, capture_output=True,
                            text=True)
    return before.returncode == 0 and bool(includes(before.stdout) - includes(header.read_text()))

# Who includes each header directly, by its file name (the include paths differ from folder to folder).
includers = {}
for header in headers:
    name = re.escape(header.name)
    found = subprocess.run(["git", "grep", "-l", "-E", rf'#\s*include\s*["<]([^">]*/)?{name}[">]', "--",
                            "*.c", "*.cc", "*.cpp"], cwd=root, capture_output=True, text=True).stdout.split()
    includers[header] = [root / f for f in found if (root / f) in commands]

def alone(entry, batch, source, shown):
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
    return shown, result.returncode, result.stderr

todo, left_out = {}, []
for source in sources:
    if source in commands:
        todo[source] = (*commands[source], source, source)
# A header alone: a source of its own that includes nothing else, compiled as a source that includes it (or,
# for a header nobody includes yet, as a source of its folder).
wrappers = build / "check-alone"
wrappers.mkdir(exist_ok=True)
for header in headers:
    users = includers[header] or sorted(p for p in commands if p.parent == header.parent)
    if not users:
        left_out.append(header)
        continue
    entry, batch = commands[users[0]]
    wrapper = wrappers / (str(header.relative_to(root)).replace("/", "__") + users[0].suffix)
    wrapper.write_text(f'#include "{header}"\n')
    todo[wrapper] = (entry, batch, wrapper, header)
    if shrunk(header):
        for source in includers[header]:
            todo.setdefault(source, (*commands[source], source, source))

with ThreadPoolExecutor(jobs) as pool:
    failed = [r for r in pool.map(lambda t: alone(*t), todo.values()) if r[1] != 0]
for shown, _, errors in failed:
    print(f"{shown.relative_to(root)} does not compile on its own:\n{errors}")
for header in left_out:
    print(f"check-alone: {header.relative_to(root)} is left out: no source of the build includes it or shares its folder")
print(f"check-alone: {len(todo)} sources and headers compiled on their own (base {base}), {len(failed)} failed")
sys.exit(1 if failed else 0)
PY
