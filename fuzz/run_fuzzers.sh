#!/bin/sh
# Runs fuzz targets of the fuzz preset for a bounded time each, one after the
# other, starting from the committed seeds. New corpus entries and any input
# that finds a fault go under build-fuzz/fuzz-work/<name>/, never into the
# repository. The first finding stops the run with a non-zero status.
#
#   sh fuzz/run_fuzzers.sh [seconds per target] [name...]
#
# Without names every target in TARNIX_FUZZ_TARGETS runs; 60 seconds each by
# default.
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
names=${*:-$(sed -n 's/^set(TARNIX_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)}

for name in $names; do
    program=build-fuzz/fuzz/fuzz_$name
    if [ ! -x "$program" ]; then
        echo "run_fuzzers: $program is missing; build the fuzz preset first" >&2
        exit 2
    fi
    work=build-fuzz/fuzz-work/$name
    mkdir -p "$work/corpus"
    echo "== fuzz_$name for ${seconds}s" >&2
    if ! "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work/corpus" "fuzz/corpus/$name" >"$work/log" 2>&1; then
        tail -n 60 "$work/log" >&2
        echo "run_fuzzers: fuzz_$name found a fault; the input is in $work/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" >&2 || true
done
