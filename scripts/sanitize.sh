#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in build-sanitize/, the build scripts/fuzz.sh fuzzes in, and runs
# the whole test suite there. Any sanitizer report fails the test that caused
# it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root=$ORVATEXT_ROOT
build=$ORVATEXT_SANITIZE_BUILD

orvatext_configure_sanitize "$build"
cmake --build "$build" --parallel "$(nproc)"

# Leaks are checked; lsan.supp names only libraries outside the project
# (fonts, graphics) whose caches live until the process ends.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600
