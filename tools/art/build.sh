#!/usr/bin/env bash
# Rebuilds every model the Blender scripts make: runs each tools/art/make_*.py headless in
# Blender, writing into assets/models/ (or the folder given), and the tiling textures
# (make_textures.py, numpy alone) into assets/textures/ (or textures/ in the folder given).
# Installs Blender (Debian's package, with numpy for its glTF exporter) when it is missing.
#   tools/art/build.sh [OUTPUT_DIR]
#   tools/art/build.sh --check    rebuilds into a scratch folder and compares every model and
#                                 texture with the committed one, byte for byte; exits 1 when
#                                 one differs
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
models="$root/assets/models"
textures="$root/assets/textures"
check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
    textures_out="$out/textures"
elif [ -n "${1:-}" ]; then
    out="$(realpath -m "$1")"
    textures_out="$out/textures"
else
    out="$models"
    textures_out="$textures"
fi
"$root/tools/deps.sh" blender python3-numpy
mkdir -p "$out"
# Python hashes strings with a fresh seed per run and the exporter orders some of its output
# by them: a fixed seed (which Blender only reads with --python-use-system-env) keeps the bytes.
export PYTHONHASHSEED=0
status=0
for script in "$here"/make_*.py; do
    [ "$(basename "$script")" = make_textures.py ] && continue
    echo "== $(basename "$script")" >&2
    # Factory settings: no user preferences or add-ons change what a script makes.
    if ! blender -b --factory-startup --python-use-system-env --python-exit-code 1 \
        --python "$script" -- "$out" \
        > >(grep -E "^(wrote|[A-Za-z_]+: |Error|Traceback|  File)" || true); then
        echo "tools/art/build.sh: $(basename "$script") failed" >&2
        status=1
    fi
done
echo "== make_textures.py" >&2
mkdir -p "$textures_out"
if ! python3 "$here/make_textures.py" "$textures_out" > /dev/null; then
    echo "tools/art/build.sh: make_textures.py failed" >&2
    status=1
fi
if [ $check -eq 1 ]; then
    for made in "$out"/*.glb; do
        name="$(basename "$made")"
        if ! cmp -s "$made" "$models/$name"; then
            echo "assets/models/$name differs from what tools/art makes (run tools/art/build.sh)"
            status=1
        fi
    done
    for made in "$textures_out"/*.png; do
        name="$(basename "$made")"
        if ! cmp -s "$made" "$textures/$name"; then
            echo "assets/textures/$name differs from what tools/art makes (run tools/art/build.sh)"
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "every model and texture matches what tools/art makes"
fi
exit $status
