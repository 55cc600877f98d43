#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time. The targets are JUCE-free, so this takes seconds to build.
#
#   bash tools/fuzz/run.sh [SECONDS_PER_TARGET] [BUILD_FOLDER]
#
# A crash or a failed check stops with a non-zero exit; the input that did it
# is saved in BUILD_FOLDER as crash-*, and can be replayed with
#   BUILD_FOLDER/<target> BUILD_FOLDER/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
out="${2:-build-fuzz}"
mkdir -p "$out"

# name | sources (relative to the repository). A target whose sources are not
# all there yet is skipped with a note.
targets=(
    "state_chunk_fuzz|tools/fuzz/StateChunkFuzz.cpp processor/StateChunk.cpp"
    "preset_file_fuzz|tools/fuzz/PresetFileFuzz.cpp presets/PresetFileHeader.cpp processor/StateChunk.cpp"
)

flags=(-std=c++17 -O1 -g -ffp-contract=off -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I.)

# Seeds: real preset bodies and states, when a build has made them.
seeds="$out/seeds"
mkdir -p "$seeds"
cp -f build/resources/generated/presets/*.tvx "$seeds/" 2>/dev/null || true

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for entry in "${targets[@]}"; do
    name="${entry%%|*}"
    read -r -a sources <<< "${entry#*|}"

    missing=0
    for s in "${sources[@]}"; do
        [ -f "$s" ] || { echo "fuzz: $name skipped: $s is not there yet"; missing=1; }
    done
    [ "$missing" -eq 0 ] || continue

    echo "fuzz: building $name"
    clang++ "${flags[@]}" "${sources[@]}" -o "$out/$name"

    mkdir -p "$out/corpus-$name"
    echo "fuzz: running $name for $seconds s"
    log="$out/$name.log"
    rc=0
    (cd "$out" && "./$name" -max_total_time="$seconds" -max_len=2048 -timeout=10 \
        -print_final_stats=1 "corpus-$name" seeds) > "$log" 2>&1 || rc=$?

    if [ "$rc" -ne 0 ]; then
        tail -n 40 "$log"
        echo "fuzz: $name FAILED (exit $rc); the input is saved in $out as crash-* (full log: $log)"
        exit 1
    fi

    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    echo "fuzz: $name passed"
done
