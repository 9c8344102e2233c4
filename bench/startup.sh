#!/usr/bin/env bash
# Whole-process start-up of the editor beside a bare Qt window with a menu
# bar and a table: each started N times (default 15), alternately; prints the
# median time from process start to the window on screen, and the median
# resident memory then. Usage: bench/startup.sh [BENCH_EDITOR] [N]
set -euo pipefail
bench=${1:-$(dirname "$0")/../build/bench/bench_editor}
runs=${2:-15}
declare -A times mem
for ((i = 0; i < runs; i++)); do
    for which in bare editor; do
        started=$(date +%s%N)
        read -r _ shown kib < <(QT_QPA_PLATFORM=offscreen "$bench" --start-once "$which" 2>/dev/null)
        times[$which]+="$(( (shown - started) / 1000000 )) "
        mem[$which]+="$kib "
    done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for which in bare editor; do
    printf '%-7s %5s ms  %7s KiB\n' "$which" "$(echo "${times[$which]}" | median)" "$(echo "${mem[$which]}" | median)"
done
