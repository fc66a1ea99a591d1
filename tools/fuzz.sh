#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer),
# seeds each from the project's own writers and runs it for a bounded time.
#   tools/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
# Any crash, leak, time-out or oversized allocation fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build-fuzz}
seconds=${2:-${QX_FUZZ_SECONDS:-20}}

CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DQX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"

corpus=$dir/corpus
rm -rf "$corpus"
"$dir/bin/make_seeds" "$corpus"

failed=0
for target in "$dir"/bin/fuzz_*; do
    name=$(basename "$target")
    work=$dir/work/$name
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    [ -d "$corpus/$name" ] && cp -r "$corpus/$name/." "$work/corpus/"
    echo "== $name: ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
         QT_QPA_PLATFORM=offscreen \
         "$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=256 \
             -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" \
             >"$work/log" 2>&1; then
        echo "!! $name found a fault; its input is in $work/artifacts" >&2
        tail -n 40 "$work/log" >&2
        failed=1
    else
        grep -a -E '^stat::number_of_executed_units' "$work/log" || true
    fi
done
exit $failed
