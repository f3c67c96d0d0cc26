#!/usr/bin/env bash
# Fails when a project source file differs from what clang-format makes of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format missing"; exit 1; }
mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cpp' | grep -v '^third_party/' || true)
[ ${#files[@]} -eq 0 ] && exit 0
bad=$(clang-format --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "unformatted (run: clang-format -i FILE):"
  echo "$bad"
  exit 1
fi
