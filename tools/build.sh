#!/usr/bin/env bash
# Configures (once) and builds one preset incrementally: tools/build.sh PRESET [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="$1"; shift
cd "$root"
if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
fi
jobs="${RIDGEFIRE_JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
    cmake --build --preset "$preset" -j "$jobs"
fi
