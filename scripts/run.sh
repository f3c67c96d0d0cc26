#!/usr/bin/env bash
# The README's run command: installs what is missing, builds the release build and starts the system
# against its built-in demo platform on 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset release
cmake --build --preset release -j "$(nproc)"
bin=build/release/bin
exec "$bin/platsim" --demo "$@"
