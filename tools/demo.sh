#!/usr/bin/env bash
# Renders the demo (drums and plucked notes made in code) through a Tarvex
# VST3 with the default preset and the first factory preset of each category
# (up to six), one WAV file per sound, into OUTPUT_FOLDER.
#
#   bash tools/demo.sh RENDER_TOOL VST3_BUNDLE OUTPUT_FOLDER
#
# Only the demo's own files ("00 dry.wav", "01 default preset.wav", ...) are
# written or replaced; any other file in the folder is left alone. A preset
# that renders exactly as a sound already written (the default preset is also
# a factory preset) is not written again.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: bash tools/demo.sh RENDER_TOOL VST3_BUNDLE OUTPUT_FOLDER" >&2
    exit 2
fi

render="$1"
plugin="$2"
out="$3"

mkdir -p "$out"
out="$(cd "$out" && pwd)"

# Each sound is rendered to a hidden file of its own first; it becomes a demo
# file only when it is new.
scratch="$(mktemp --suffix=.wav "$out/.tarvex-demo.XXXXXX")"
trap 'rm -f "$scratch"' EXIT

dry="$out/00 dry.wav"
"$render" --write-demo "$scratch" > /dev/null
mv -f "$scratch" "$dry"
echo "  00 dry.wav                  the demo itself"

written=("$dry")

# Renders with the given options into the demo file NAME, unless it sounds as a file already written.
render_sound () {
    local name="$1"
    shift
    # Its closing line names the scratch file: this script says what it keeps.
    if ! "$render" --quiet --plugin "$plugin" --tail 4 "$@" "$dry" "$scratch" > /dev/null; then
        echo "tools/demo.sh: rendering ${name%.wav} failed" >&2
        exit 1
    fi

    for earlier in "${written[@]}"; do
        if cmp -s "$scratch" "$earlier"; then
            # Without its number: the next sound written takes that number.
            local sound="${name%.wav}"
            echo "  (${sound#[0-9][0-9] } sounds exactly as $(basename "$earlier"): not written again)"
            return 1
        fi
    done

    mv -f "$scratch" "$out/$name"
    written+=("$out/$name")
    echo "  $name"
}

# A new instance starts on the default preset.
render_sound "01 default preset.wav"

# The first preset of each factory category, up to six of them.
mapfile -t presets < <("$render" --list-presets 2>/dev/null | grep -v '^User Presets/' | awk -F/ '!seen[$1]++' | head -n 6)

if [ "${#presets[@]}" -eq 0 ]; then
    echo "  (no factory presets are installed yet: only the default preset was rendered)"
fi

n=2
for preset in "${presets[@]}"; do
    name="$(printf '%02d %s.wav' "$n" "${preset//\//, }")"

    if render_sound "$name" --preset "$preset"; then
        n=$((n + 1))
    fi
done
