#!/usr/bin/env bash
# The README's test command: installs what is missing, builds the sanitizer build and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/check-format.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# The build without Qt: the libraries, the window-less stand-ins, platsim and their tests, with the objects the
# sanitizer build just put into the compiler cache; then the check that nothing in it links Qt (its tests are
# the sanitizer build's own, which run below).
if [ $# -eq 0 ]; then
  cmake --preset noqt >/dev/null
  cmake --build --preset noqt -j "$jobs"
  ctest --preset noqt -R '^qt_free_libraries$'
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
# Fuzz targets (clang) run briefly over their corpora; tests labelled tsan run again under ThreadSanitizer.
if [ $# -eq 0 ] && compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz
fi
if [ $# -eq 0 ] && grep -rqs --include=CMakeLists.txt -E 'LABELS[^)]*tsan' tests; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs"
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} ctest --preset tsan -j "$jobs" -L tsan
fi
ctest --preset asan -j "$jobs" "$@"
