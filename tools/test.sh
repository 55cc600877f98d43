#!/usr/bin/env bash
# Builds Tarvex and runs every test, in phases, each under a heading with the
# time it started and took:
#
#   1. release build      everything: formats, tools, benchmarks, tests
#   2. release tests      unit, processor, editor (headless) and host tests
#   3. window tests       the editor in real windows on an Xvfb display
#                         (tests/window/run-window-tests.sh)
#   4. editor under Xvfb  the headless editor tests again with a display
#   5. fuzz               the libFuzzer targets, FUZZ_SECONDS each (default 60)
#   6. sanitizers         unit, processor and editor tests under AddressSanitizer
#                         and UndefinedBehaviorSanitizer, assertions on
#   7. ThreadSanitizer    the tests that start threads; a report fails them
#
# Long compiles say every 30 s what is still compiling. A test phase prints
# its failures, ctest's verdict, and its skipped tests as one line per reason.
# The run ends on the counts of every phase and one verdict line,
# "PASSED: N passed, N failed, N skipped" (or FAILED: ...); the exit status is
# non-zero when anything failed. A failed build leaves out the phases that
# need it; the others still run. A warning in the project's files fails the
# build (TARVEX_WARNINGS_AS_ERRORS). TARVEX_JOBS sets how many compiles and
# tests run at once (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/script-support.sh

jobs="${TARVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}" # parallel compiles and tests
runStart=$SECONDS

phaseStart=0
phaseName=""
results=()          # "release 910/910", one per phase, in order
passedTotal=0
failedTotal=0
skippedTotal=0
failedPhases=()

begin_phase () {
    phaseName="$1"
    phaseStart=$SECONDS
    echo
    echo "=== $phaseName   (at $(clock $((SECONDS - runStart))) into the run)"
}

end_phase () {
    echo "=== $phaseName: $1 in $(clock $((SECONDS - phaseStart)))"
}

fail_phase () {
    failedPhases+=("$1")
}

# Runs ctest (the command given, in build folder $2) for phase label $1 and
# keeps its output short: failures with their output, ctest's own verdict,
# about ten progress lines instead of a line per test, and the skipped tests
# as one line per reason. Adds the counts to the results.
ctest_phase () {
    local label="$1" dir="$2"
    shift 2
    local counts="$dir/Testing/tarvex-counts"
    local rc=0

    rm -f "$dir/Testing/Temporary/LastTest.log"
    with_progress "$dir" "$@" | condense_ctest_output "$counts" || rc=$?

    local passed=0 failed=0 skipped=0
    [ -f "$counts" ] && read -r passed failed skipped < "$counts"

    # A ctest run that failed without a failed test (no tests found, a
    # discovery error) still fails the phase.
    if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=1
    fi

    passedTotal=$((passedTotal + passed))
    failedTotal=$((failedTotal + failed))
    skippedTotal=$((skippedTotal + skipped))

    local result="$label $passed/$((passed + failed))"

    if [ "$skipped" -gt 0 ]; then
        local reasons explained
        reasons="$(skip_reasons "$dir")"
        explained=$(awk '{ n += $1 } END { print n + 0 }' <<< "$reasons")
        [ "$explained" -lt "$skipped" ] && reasons+="${reasons:+$'\n'}$((skipped - explained)) x (no reason found in ctest's log)"

        echo "Skipped: $skipped tests"
        sed 's/^/  /' <<< "$reasons"
        # One reason goes without its count (it is the phase's), several with theirs.
        if [ "$(wc -l <<< "$reasons")" -eq 1 ]; then
            result+=" ($skipped skipped: ${reasons#* x })"
        else
            result+=" ($skipped skipped: $(sed 's/ x / /' <<< "$reasons" | paste -sd ';' | sed 's/;/; /g'))"
        fi
    fi

    results+=("$result")

    if [ "$failed" -gt 0 ]; then
        fail_phase "$label"
        end_phase "$failed FAILED"
    else
        end_phase "passed"
    fi
}

# The skipped tests of the last ctest run in build folder $1, one line per
# reason, most frequent first: "97 x allocation counting is unavailable ...".
# GoogleTest prints the reason on the line after "<file>:<line>: Skipped".
skip_reasons () {
    local log="$1/Testing/Temporary/LastTest.log"
    [ -f "$log" ] || return 0

    awk '/: Skipped$/ { if ((getline reason) > 0) print reason }' "$log" \
        | sed 's/^ *//; s/^$/(no reason given)/' | sort | uniq -c | sort -rn \
        | sed 's/^ *\([0-9]*\) /\1 x /'
}

# Configures and builds folder $1 with the cmake options and targets after
# "--", for phase $2. Returns non-zero when the build failed.
build_phase () {
    local dir="$1" label="$2"
    shift 2
    local options=() targets=()

    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    for t in "$@"; do targets+=(--target "$t"); done

    local configureLog="$dir/tarvex-configure.log"
    mkdir -p "$dir"

    if ! cmake -S . -B "$dir" "${options[@]}" > "$configureLog" 2>&1; then
        cat "$configureLog"
        echo "Configuring $dir failed"
    elif echo "Configured $dir ($configureLog)" \
         && with_progress "$dir" cmake --build "$dir" --parallel "$jobs" "${targets[@]}"; then
        end_phase "built"
        return 0
    fi

    results+=("$label build FAILED")
    fail_phase "$label build"
    end_phase "build FAILED"
    return 1
}

#------------------------------------------------------------------------------
begin_phase "Packages (tools/install-deps.sh test)"
bash tools/install-deps.sh test
end_phase "present"

# The headless phases run without a display even on a desktop, and reach no
# server on :0 either: no test touches the user's screen, and a test that
# needs a display shows up here.
headless=("${no_display[@]}")

#------------------------------------------------------------------------------
begin_phase "1/7 Release: build (build/)"
if build_phase build release -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_TESTS=ON -DTARVEX_BUILD_TOOLS=ON -DTARVEX_BUILD_BENCHMARKS=ON --; then
    begin_phase "2/7 Release: tests (all but the real-window tests, no display)"
    ctest_phase release build "${headless[@]}" ctest --test-dir build --no-tests=error --output-on-failure --parallel "$jobs" -LE window

    begin_phase "3/7 Real-window tests (Xvfb with a window manager)"
    ctest_phase window build "${headless[@]}" bash tests/window/run-window-tests.sh build

    begin_phase "4/7 Editor tests under Xvfb (the headless editor tests with a display)"
    ctest_phase editor-under-Xvfb build "${headless[@]}" xvfb-run -a -s "-screen 0 1600x1000x24" \
        ctest --test-dir build --no-tests=error --output-on-failure --parallel "$jobs" -L editor
else
    results+=("release tests, window tests, editor-under-Xvfb not run")
fi

#------------------------------------------------------------------------------
begin_phase "5/7 Fuzz (${FUZZ_SECONDS:-60} s per target)"
fuzzLog="$(mktemp)"
if with_progress build-fuzz bash tools/fuzz/run.sh "${FUZZ_SECONDS:-60}" build-fuzz | tee "$fuzzLog"; then
    results+=("fuzz $(grep -c '^fuzz: .* passed$' "$fuzzLog") targets")
    end_phase "passed"
else
    results+=("fuzz FAILED")
    fail_phase fuzz
    end_phase "FAILED"
fi
rm -f "$fuzzLog"

#------------------------------------------------------------------------------
begin_phase "6/7 AddressSanitizer and UndefinedBehaviorSanitizer: build (build-sanitize/)"
if build_phase build-sanitize sanitizers -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=ON -DTARVEX_ASSERTIONS=ON \
        -DTARVEX_BUILD_TOOLS=OFF -DTARVEX_TSAN=OFF -- tarvex_tests tarvex_editor_tests; then
    begin_phase "6/7 AddressSanitizer and UndefinedBehaviorSanitizer: tests"
    ctest_phase sanitizers build-sanitize "${headless[@]}" \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --no-tests=error --output-on-failure --parallel "$jobs" -R '^[A-Za-z]'
fi

#------------------------------------------------------------------------------
begin_phase "7/7 ThreadSanitizer: build (build-tsan/, only the tests that start threads)"
# Optimised as the product is (-O2): which races show depends on the timing
# of the code that runs (at -O1 the rack's buffer race went unreported).
if build_phase build-tsan tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_TSAN=ON -DTARVEX_SANITIZE=OFF \
        -DTARVEX_BUILD_TOOLS=OFF -- tarvex_thread_tests; then
    # ThreadSanitizer maps memory at fixed places; on kernels with more
    # address randomisation than it knows, it starts only with that off.
    noAslr=()
    if ! build-tsan/tests/tarvex_thread_tests --gtest_list_tests > /dev/null 2>&1 \
       && setarch "$(uname -m)" -R true 2> /dev/null; then
        noAslr=(setarch "$(uname -m)" -R)
    fi

    begin_phase "7/7 ThreadSanitizer: tests"
    ctest_phase tsan build-tsan "${headless[@]}" \
        TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
        "${noAslr[@]}" ctest --test-dir build-tsan --no-tests=error --output-on-failure --parallel "$jobs" -L threads
fi

#------------------------------------------------------------------------------
echo
echo "=== Summary after $(clock $((SECONDS - runStart)))"
verdict=PASSED

if [ ${#failedPhases[@]} -gt 0 ]; then
    verdict=FAILED
    echo "Failed: $(printf '%s, ' "${failedPhases[@]}" | sed 's/, $//')"
fi

printf '%s, ' "${results[@]}" | sed 's/, $/\n/'
echo "$verdict: $passedTotal passed, $failedTotal failed, $skippedTotal skipped"
[ "$verdict" = PASSED ]
