#!/usr/bin/env bash
# Builds the libFuzzer target for the language file reader in build-fuzz/
# (clang, ASan, UBSan), makes the seed corpus with the project's own code
# and fuzzes for a bounded time. Any crash, sanitizer report, broken
# property or runaway allocation fails the script; the input that caused it
# is left in build-fuzz/findings/ (commit it under fuzz/regressions/ once
# fixed, and tst_fuzzreplay replays it in every test run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVATEXT_FUZZ_BUILD:-$root/build-fuzz}
seconds=${ORVATEXT_FUZZ_SECONDS:-60}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "$(nproc)"

rm -rf "$build/seeds" "$build/findings"
mkdir -p "$build/corpus" "$build/findings"
"$build/make_seed_corpus" "$build/seeds"

# The corpus grows in build-fuzz/corpus from run to run; the seeds are
# read each time but not written to.
log=$build/fuzz.log
status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
ASAN_OPTIONS=detect_leaks=1 \
"$build/fuzz_language_record" \
    -max_total_time="$seconds" \
    -rss_limit_mb=2048 \
    -malloc_limit_mb=64 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$build/findings/" \
    "$build/corpus" "$build/seeds" >"$log" 2>&1 || status=$?

final=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
echo "fuzz: ${final:-no final line}"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
echo "fuzz: corpus $(find "$build/corpus" -type f | wc -l) files"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build/findings")" ]; then
    tail -n 60 "$log"
    echo "fuzz: FAILED (status $status); inputs in $build/findings/" >&2
    exit 1
fi
echo "fuzz: no findings in ${seconds}s"
