#!/usr/bin/env bash
# Builds one fuzz target of the fuzz preset (clang, libFuzzer, ASan, UBSan) and runs it.
#   tools/fuzz.sh TARGET SECONDS [LIBFUZZER-OPTION...]   fuzz for that long
#   tools/fuzz.sh TARGET FILE...                          run those inputs once (a crash found)
#   tools/fuzz.sh --list                                  the targets
# Seeds come from fuzz/corpus/TARGET (committed, never written); what a run adds goes to
# build/fuzz/runs/TARGET/corpus, crashes, hangs and leaks to build/fuzz/runs/TARGET/found, and
# libFuzzer's output to build/fuzz/runs/TARGET/log. Not part of ./test: a crash found here is
# fixed and its input becomes a test there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=(scene animator script prefs navcache image feed webimage)

usage() {
    echo "usage: tools/fuzz.sh TARGET SECONDS [LIBFUZZER-OPTION...] | TARGET FILE... | --list" >&2
    echo "targets: ${targets[*]}" >&2
    exit 2
}
[ $# -ge 1 ] || usage
if [ "$1" = "--list" ]; then
    printf '%s\n' "${targets[@]}"
    exit 0
fi
[ $# -ge 2 ] || usage
target="$1"; shift
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: no target \"$target\"" >&2; usage; }

mapfile -t pkgs < <(cat "$root/tools/packages-build.txt" "$root/tools/packages-fuzz.txt")
"$root/tools/deps.sh" "${pkgs[@]}"
"$root/tools/build.sh" fuzz "fuzz_$target"

binary="$root/build/fuzz/fuzz/fuzz_$target"
run="$root/build/fuzz/runs/$target"
mkdir -p "$run/corpus" "$run/found"
# Leaks in third-party code are suppressed as ./test suppresses them; ours are findings.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan-thirdparty.supp}"
# One input taking 10 s is a hang; 2 GiB is more than any input of these sizes deserves.
options=(-timeout=10 -rss_limit_mb=2048 -dict="$root/fuzz/dict/$target.dict")

if [[ "$1" =~ ^[0-9]+$ ]]; then
    seconds="$1"; shift
    set +e
    "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$run/found/" "$@" "$run/corpus" "$root/fuzz/corpus/$target" \
        2>&1 | tee "$run/log"
    status=${PIPESTATUS[0]}
    set -e
    # The figures of the run: executions, speed, coverage at the end, what was found.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$run/log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    found=$(find "$run/found" -type f | wc -l)
    echo "fuzz $target: ${runs:-?} executions, ${speed:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}," \
         "$found input(s) in $run/found, exit status $status"
    exit "$status"
fi
exec "$binary" "${options[@]}" "$@"
