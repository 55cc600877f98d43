#!/usr/bin/env bash
# Builds Tarvex and runs every test: first the release build (unit, processor
# and host-level tests), then the fuzz targets for a bounded time (libFuzzer,
# FUZZ_SECONDS each, default 60), then the unit and processor tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, with assertions on.
# A warning in the project's files fails the build (TARVEX_WARNINGS_AS_ERRORS).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

# Says once what the ctest run in build folder $1 skipped, and why: each
# skipped test gives its reason, which ctest keeps in its log only.
report_skipped () {
    local log="$1/Testing/Temporary/LastTest.log"
    local reasons

    [ -f "$log" ] || return 0
    reasons="$(awk '/: Skipped$/ { if ((getline reason) > 0) print reason }' "$log" | sort | uniq -c)"

    if [ -n "$reasons" ]; then
        echo "Skipped in $1 (number of tests, reason):"
        echo "$reasons"
    fi
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
(cd build && ctest --output-on-failure --parallel "$jobs")
report_skipped build

# Real-window tests of the release build: the plug-in's editor in windows on
# a display of their own (the script starts Xvfb, runs the tests labelled
# "window" one at a time with real pointer and key events, and stops Xvfb).
bash tests/window/run-window-tests.sh build

bash tools/fuzz/run.sh "${FUZZ_SECONDS:-60}" build-fuzz

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=ON -DTARVEX_ASSERTIONS=ON -DTARVEX_BUILD_TOOLS=OFF
cmake --build build-sanitize --parallel "$jobs" --target tarvex_tests tarvex_editor_tests
(cd build-sanitize && \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --parallel "$jobs" -R '^[A-Za-z]')
report_skipped build-sanitize
