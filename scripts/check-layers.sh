#!/usr/bin/env bash
# Every `#include "..."` of the program's folders lands in a folder its own folder may use: the layers and
# their rules are in scripts/layers/rules, the exceptions (pairs of layers, each with its reason) in
# scripts/layers/allow. Fails on an include no rule and no exception allows, and on an exception that no
# include uses any more, so the list only shrinks. Prints the pairs with their include counts with -v.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$root" "$@" <<'PY'
import pathlib, re, sys
root = pathlib.Path(sys.argv[1])
verbose = "-v" in sys.argv[2:]
here = root / "scripts/layers"

def lines(name):
    for raw in (here / name).read_text().splitlines():
        text = raw.split("#", 1)[0].strip()
        if text:
            yield raw, text

layers, groups, rules, checked = {}, {}, {}, []
for raw, text in lines("rules"):
    word, name, *rest = text.split()
    if word == "layer":
        layers[name] = [f.rstrip("/") for f in rest]
    elif word == "group":
        groups[name] = rest
    elif word == "check":
        checked.append(name)
        checked.extend(rest)
    elif word == "rule":
        if rest[:1] != ["may"]:
            sys.exit(f"check-layers: rules: '{raw}': expected 'rule <layer> may <layers>'")
        rules[name] = rest[1:]
    else:
        sys.exit(f"check-layers: rules: '{raw}': unknown word {word}")

def expand(names):
    out = set()
    for n in names:
        if n in groups:
            out |= expand(groups[n])
        elif n in layers:
            out.add(n)
        elif n != "-":
            sys.exit(f"check-layers: rules: unknown layer or group '{n}'")
    return out

folders = sorted(((f, n) for n, fs in layers.items() for f in fs), key=lambda p: -len(p[0]))

def layer_of(rel):
    for f, n in folders:
        if rel == f or rel.startswith(f + "/"):
            return n
    return None

# Include roots: the folders the CMake files of the sources put on include paths, in a fixed order.
tops = sorted(d for d in root.iterdir() if d.is_dir() and d.name not in ("build", "tests", "fuzz", "bench")
              and not d.name.startswith("."))
roots = []
for cm in sorted(c for top in tops for c in top.rglob("CMakeLists.txt")):
    for call in re.findall(r'target_include_directories\((.*?)\)', cm.read_text(), re.S):
        for base, sub in re.findall(r'\$\{(CMAKE_CURRENT_SOURCE_DIR|CMAKE_SOURCE_DIR)\}([^\s"]*)', call):
            d = (cm.parent if base == "CMAKE_CURRENT_SOURCE_DIR" else root) / sub.lstrip("/")
            d = d.resolve()
            if d not in roots:
                roots.append(d)
# Libraries that give their include folder through a variable or generator expression.
for d in sorted(d for top in tops for d in top.glob("**/include")):
    if d.is_dir() and d.resolve() not in roots:
        roots.append(d.resolve())

allowed = {}
for name in layers:
    allowed[name] = expand(rules.get(name, [])) | {name}

exceptions = {}
for raw, text in lines("allow"):
    parts = text.split(None, 2)
    if len(parts) < 3 or not raw.split("#", 1)[0].strip():
        sys.exit(f"check-layers: allow: '{raw}': expected '<layer> <layer> <reason>'")
    exceptions[(parts[0], parts[1])] = 0
    for n in parts[:2]:
        if n not in layers:
            sys.exit(f"check-layers: allow: unknown layer '{n}'")

found = {}


def resolve(folder, name):
    # The including file's folder first, then the include roots (their answer is the same for every file).
    near = folder / name
    if near.is_file():
        return near.resolve()
    if name not in found:
        found[name] = next(((base / name).resolve() for base in roots if (base / name).is_file()), None)
    return found[name]


faults = []
sources = []
for top in checked:
    sources += [p for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp", ".hpp", ".c")]
for path in sorted(sources):
    rel = str(path.relative_to(root))
    src = layer_of(rel)
    if src is None:
        faults.append(f"{rel}: no layer holds this file")
        continue
    for num, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m:
            continue
        target = resolve(path.parent, m.group(1))
        if target is None or not target.is_relative_to(root):
            continue  # generated or outside the tree
        dst = layer_of(str(target.relative_to(root)))
        if dst is None or dst in allowed[src]:
            continue
        if (src, dst) in exceptions:
            exceptions[(src, dst)] += 1
            continue
        faults.append(f"{rel}:{num}: {src} may not include {dst} (\"{m.group(1)}\")")

for (src, dst), count in exceptions.items():
    if count == 0:
        faults.append(f"allow: {src} {dst}: no include uses this exception any more; remove it")
    elif verbose:
        print(f"check-layers: {src} -> {dst}: {count} includes")
for fault in faults:
    print(f"check-layers: {fault}")
print(f"check-layers: {len(sources)} files, {len(exceptions)} listed pairs, {len(faults)} faults")
sys.exit(1 if faults else 0)
PY
