#!/usr/bin/env bash
# Fails when a library or program among the given files (and the files below the given folders) loads a Qt
# library, directly or through another library: the shared libraries, the window-less stand-ins and platsim
# never link Qt.
#   check-no-qt.sh FILE_OR_FOLDER...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-no-qt.sh FILE_OR_FOLDER..."; exit 2; }
checked=0
status=0
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue  # not an ELF file
  checked=$((checked + 1))
  qt=$(ldd "$file" 2>/dev/null | grep -oE 'libQt[^ ]*' | sort -u | tr '\n' ' ' || true)
  if [ -n "$qt" ]; then
    echo "links Qt: $file ($qt)"
    status=1
  fi
done < <(find "$@" -type f \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -print0)
if [ "$checked" -eq 0 ]; then
  echo "no library or program found in: $*"
  exit 1
fi
[ "$status" -eq 0 ] && echo "$checked libraries and programs, none links Qt"
exit "$status"
