# Functions shared by tools/run.sh, tools/test.sh and tools/update-references.sh
# (sourced, not run). They expect the source tree as the working folder.

# Runs a command without a display: DISPLAY holds a name that Xlib cannot
# parse, so nothing it starts tries any connection. Unset, JUCE would connect
# to ":0.0", to whatever server runs there.
no_display=(env -u WAYLAND_DISPLAY DISPLAY=none)

# Minutes and seconds, "4:07", of a number of seconds.
clock () { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Runs a command and passes its output on, line by line as it comes.
# Whenever no line has come for 30 s, it says what is going on: the objects
# still compiling (the build's "Building ... object" lines whose object file
# has not been written since) and for how long. Build folder $1 (for the
# object paths), then the command. Returns the command's status.
with_progress () {
    local dir="$1"
    shift
    local -A startedAt=()
    local line rc now obj waiting list lastLine=$SECONDS partial=""

    { rc=0; "$@" 2>&1 || rc=$?; echo "__tarvex_status $rc"; } | {
        while true; do
            if IFS= read -r -t 30 line; then
                line="$partial$line"
                partial=""

                # The status comes last, after the command's last line even
                # when that line had no newline of its own.
                if [[ $line =~ ^(.*)__tarvex_status\ ([0-9]+)$ ]]; then
                    [ -n "${BASH_REMATCH[1]}" ] && echo "${BASH_REMATCH[1]}"
                    exit "${BASH_REMATCH[2]}"
                fi

                # A build step's line may list hundreds of generated files.
                if [[ $line =~ ^\[\ *[0-9]+%\]\  ]] && [ ${#line} -gt 300 ]; then
                    echo "${line:0:300} ..."
                else
                    echo "$line"
                fi

                lastLine=$SECONDS

                if [[ $line =~ Building\ (C|CXX)\ object\ ([^ ]+) ]]; then
                    startedAt["${BASH_REMATCH[2]}"]=$EPOCHSECONDS
                fi
            elif [ $? -gt 128 ]; then
                # A timeout while a line was arriving leaves its start in
                # "line": it is kept for the rest of that line.
                partial+="$line"
                now=$EPOCHSECONDS
                list=""

                for obj in "${!startedAt[@]}"; do
                    if [ -e "$dir/$obj" ] && [ "$(stat -c %Y "$dir/$obj")" -ge "${startedAt[$obj]}" ]; then
                        unset "startedAt[$obj]"
                    else
                        list+="${list:+, }$(basename "$obj" .o) $(clock $((now - startedAt[$obj])))"
                    fi
                done

                waiting="$(clock $((SECONDS - lastLine)))"
                if [ -n "$list" ]; then
                    echo "  ... still compiling: $list"
                else
                    echo "  ... still working (no new line for $waiting)"
                fi
            else
                exit 1 # the command's output ended without its status
            fi
        done
    }
}

# Reads ctest's output on stdin and passes it on shorter, each line as soon
# as it comes (no awk: mawk, Debian's awk, reads a pipe in blocks): failures
# with their output, ctest's own verdict, about ten progress lines instead of
# a line per test, and no list of the skipped tests. At the end writes
# "PASSED FAILED SKIPPED" into file $1.
condense_ctest_output () {
    local counts="$1"
    local line total=0 ran=0 passed=0 failed=0 skipped=0 step hiding=0

    while IFS= read -r line; do
        if [[ $line =~ ^\ *Start\ +[0-9]+:\  || $line == "Internal ctest changing into directory"* ]]; then
            continue
        fi

        if [[ $line =~ ^\ *[0-9]+/([0-9]+)\ +Test\ +#[0-9]+:\  ]]; then
            total=${BASH_REMATCH[1]}
            ran=$((ran + 1))
            step=$((total >= 20 ? total / 10 : 1))

            if [[ $line == *"***Skipped"* ]]; then
                skipped=$((skipped + 1))
            elif [[ $line =~ \ Passed\ +[0-9.]+\ sec$ ]]; then
                passed=$((passed + 1))
            else
                failed=$((failed + 1))
                echo "$line"
            fi

            if [ $((ran % step)) -eq 0 ] || [ "$ran" -eq "$total" ]; then
                echo "  $ran of $total tests run: passed $passed, failed $failed, skipped $skipped"
            fi
            continue
        fi

        if [[ $line == "The following tests did not run:"* ]]; then
            hiding=1
            continue
        fi

        if [ "$hiding" -eq 1 ] && [[ $line == $'\t'* ]]; then
            continue
        fi

        hiding=0
        echo "$line"
    done

    echo "$passed $failed $skipped" > "$counts"
}

# Configures build folder $1 for tools/run.sh: Release, the plug-in formats
# and the tools. A folder configured before keeps its other options, so that
# the tests and benchmarks that tools/test.sh configured stay buildable; a
# new folder leaves them out (they need packages that run.sh does not install).
configure_run_build () {
    local dir="$1"
    local fresh=()

    [ -f "$dir/CMakeCache.txt" ] || fresh=(-DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCHMARKS=OFF)

    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_PLUGIN=ON -DTARVEX_BUILD_TOOLS=ON \
        -DTARVEX_SANITIZE=OFF -DTARVEX_TSAN=OFF "${fresh[@]}"
}

# Configures build folder $1 for tools/update-references.sh with the tests,
# when it is not configured with them yet (a new folder, or one that
# tools/run.sh configured first): installs the test packages first
# (tools/install-deps.sh test); the folder's other options stay as they are.
configure_test_build () {
    local dir="$1"

    if ! grep -qx 'TARVEX_BUILD_TESTS:BOOL=ON' "$dir/CMakeCache.txt" 2> /dev/null; then
        bash tools/install-deps.sh test
        cmake -S . -B "$dir" -DTARVEX_BUILD_TESTS=ON
    fi
}
