#!/usr/bin/env bash
# Rebuilds every model the Blender scripts make: runs each tools/art/make_*.py headless in
# Blender, writing into assets/models/ (or the folder given). Installs Blender (Debian's
# package, with numpy for its glTF exporter) when it is missing.
# Usage: tools/art/build.sh [OUTPUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$(realpath -m "${1:-$root/assets/models}")"
"$root/tools/deps.sh" blender python3-numpy
mkdir -p "$out"
# Python hashes strings with a fresh seed per run and the exporter orders some of its output
# by them: a fixed seed (which Blender only reads with --python-use-system-env) keeps the bytes.
export PYTHONHASHSEED=0
status=0
for script in "$here"/make_*.py; do
    echo "== $(basename "$script")" >&2
    # Factory settings: no user preferences or add-ons change what a script makes.
    if ! blender -b --factory-startup --python-use-system-env --python-exit-code 1 --python "$script" -- "$out" \
        > >(grep -E "^(wrote|terrorist|[A-Za-z_]+:|Error|Traceback)" || true); then
        echo "tools/art/build.sh: $(basename "$script") failed" >&2
        status=1
    fi
done
exit $status
