#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (build-sanitize/, which
# scripts/sanitize.sh shares: clang, ASan, UBSan), makes their seed corpora
# with the project's own code and fuzzes every reader in one time budget: the
# language file, PO, XLIFF, the TMX writer and reader, the glossary's CSV and
# TBX files, the notes file, the recovery file and the settings the editor reads at start.
#
# ORVATEXT_FUZZ_SECONDS (60) is the whole run's time; the targets share it,
# as many at once as there are processors. Any crash, sanitizer report,
# broken property or runaway allocation fails the script; the input that
# caused it is left in build-sanitize/findings/<target>/ (commit it under
# fuzz/regressions/<target>/ once fixed, and tst_fuzzreplay replays it in
# every test run). ORVATEXT_FUZZ_TARGETS picks targets by name.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root=$ORVATEXT_ROOT
build=${ORVATEXT_FUZZ_BUILD:-$ORVATEXT_SANITIZE_BUILD}
seconds=${ORVATEXT_FUZZ_SECONDS:-60}
read -r -a targets <<<"${ORVATEXT_FUZZ_TARGETS:-language_record po xliff tmx tmx_read glossary_csv glossary_tbx notes recovery settings}"

# Only the fuzz targets and what they need; scripts/sanitize.sh builds the rest.
orvatext_configure_sanitize "$build"
cmake --build "$build" --parallel "$(nproc)" --target make_seed_corpus "${targets[@]/#/fuzz_}"

rm -rf "$build/seeds" "$build/findings"
"$build/fuzz/make_seed_corpus" "$build/seeds" >/dev/null

slots=$(nproc)
[ "$slots" -gt "${#targets[@]}" ] && slots=${#targets[@]}
# Each round runs $slots targets side by side.
rounds=$(( (${#targets[@]} + slots - 1) / slots ))
each=$(( seconds / rounds ))
[ "$each" -lt 1 ] && each=1

# The corpus grows in build-sanitize/corpus/<target> from run to run; the seeds
# are read each time but not written to.
fuzz_one() {
    local target=$1
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    local status=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
    QT_QPA_PLATFORM=offscreen \
    "$build/fuzz/fuzz_$target" \
        -max_total_time="$each" \
        -rss_limit_mb=2048 \
        -malloc_limit_mb=64 \
        -timeout=10 \
        -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" \
        "$build/corpus/$target" "$build/seeds/$target" >"$build/fuzz-$target.log" 2>&1 || status=$?
    echo "$status" >"$build/fuzz-$target.status"
}

started=$SECONDS
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$slots" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait || true

failed=()
for target in "${targets[@]}"; do
    log=$build/fuzz-$target.log
    stat_of() { grep -E "^stat::$1:" "$log" | awk '{print $2}' | tail -n 1; }
    status=$(cat "$build/fuzz-$target.status" 2>/dev/null || echo 1)
    printf 'fuzz: %-16s %9s executions, %6s/s, %4s new units, peak %s MB, corpus %s files\n' "$target" \
        "$(stat_of number_of_executed_units)" "$(stat_of average_exec_per_sec)" "$(stat_of new_units_added)" \
        "$(stat_of peak_rss_mb)" "$(find "$build/corpus/$target" -type f | wc -l)"
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build/findings/$target")" ]; then
        tail -n 60 "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: FAILED: ${failed[*]}; inputs in $build/findings/" >&2
    exit 1
fi
echo "fuzz: no findings in $((SECONDS - started))s (${each}s for each of ${#targets[@]} targets, $slots at a time)"
