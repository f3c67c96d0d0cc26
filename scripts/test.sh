#!/usr/bin/env bash
# The README's test command: installs what is missing, builds the sanitizer build and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Each stage prints its wall and CPU time as it ends, so a slow stage shows where the time goes.
stage() {
  local name=$1 start=$SECONDS
  shift
  local cpu0 cpu1
  cpu0=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  "$@"
  cpu1=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  printf '== stage %-14s %5d s wall, %6d s CPU\n' "$name" $((SECONDS - start)) $(((cpu1 - cpu0) / $(getconf CLK_TCK)))
}
stage install bash scripts/install-deps.sh
stage format bash scripts/check-format.sh
stage layers bash scripts/check-layers.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
jobs=$(nproc)
stage asan-config cmake --preset asan
stage asan-build cmake --build --preset asan -j "$jobs"
# The batches hide a source's or a header's missing include behind an earlier source of its batch: the sources
# and headers changed since the newest merge's first parent compile on their own too (checking all of them would
# cost more than the whole build).
if [ $# -eq 0 ]; then
  stage alone-check bash scripts/check-alone.sh build/asan
fi
# The build without Qt: the libraries, the window-less stand-ins, platsim and their tests, with the objects the
# sanitizer build just put into the compiler cache; then the check that nothing in it links Qt (its tests are
# the sanitizer build's own, which run below).
if [ $# -eq 0 ]; then
  stage noqt-config cmake --preset noqt >/dev/null
  stage noqt-build cmake --build --preset noqt -j "$jobs"
  stage noqt-check ctest --preset noqt -R '^qt_free_libraries$'
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
# Fuzz targets (clang) run briefly over their corpora; tests labelled tsan run again under ThreadSanitizer.
if [ $# -eq 0 ] && compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  stage fuzz-config cmake --preset fuzz >/dev/null
  stage fuzz-build cmake --build --preset fuzz -j "$jobs"
  # Each target runs for a fixed time, so more at once only shortens the stage: at least the preset's four.
  stage fuzz-run ctest --preset fuzz -j $((jobs > 4 ? jobs : 4))
fi
if [ $# -eq 0 ] && grep -rqs --include=CMakeLists.txt -E 'LABELS[^)]*tsan' tests; then
  stage tsan-config cmake --preset tsan >/dev/null
  stage tsan-build cmake --build --preset tsan -j "$jobs"
  # The suppressions leave out what the uninstrumented Qt does in its own threads (each with its reason).
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp} \
    stage tsan-test ctest --preset tsan -j "$jobs" -L tsan
fi
stage asan-test ctest --preset asan -j "$jobs" "$@"
