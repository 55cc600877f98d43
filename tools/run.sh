#!/usr/bin/env bash
# Builds Tarvex, installs the VST3, LV2 and Standalone into the user's
# plug-in folders (and the factory presets into the user's preset folder),
# then runs the plug-in's main job: a demo made in code (drums and plucked
# notes) rendered through the plug-in, hosted as a DAW hosts it, with the
# default preset and a few factory presets, into a folder of WAV files.
#
#   bash tools/run.sh [OUTPUT_FOLDER]      (default: out/demo)
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
cmake --install build

render=build/tools/render/tarvex-render
out="${1:-out/demo}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/*.wav

echo
echo "Rendering the demo through Tarvex (the installed VST3):"

"$render" --write-demo "$out/00 dry.wav" > /dev/null
echo "  00 dry.wav                  the demo itself"

# A new instance starts on the default preset.
"$render" --quiet --plugin "$HOME/.vst3/Tarvex.vst3" --tail 4 "$out/00 dry.wav" "$out/01 default preset.wav"
echo "  01 default preset.wav"

# The first preset of each factory category, up to six of them.
mapfile -t presets < <("$render" --list-presets 2>/dev/null | grep -v '^User Presets/' | awk -F/ '!seen[$1]++' | head -n 6)

if [ "${#presets[@]}" -eq 0 ]; then
    echo "  (no factory presets are installed yet: only the default preset was rendered)"
fi

n=2
for preset in "${presets[@]}"; do
    name="$(printf '%02d %s.wav' "$n" "${preset//\//, }")"
    "$render" --quiet --plugin "$HOME/.vst3/Tarvex.vst3" --tail 4 --preset "$preset" "$out/00 dry.wav" "$out/$name"
    echo "  $name"
    n=$((n + 1))
done

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/Tarvex.vst3"
echo "  LV2         $HOME/.lv2/Tarvex.lv2"
echo "  Standalone  $HOME/.local/bin/Tarvex"
echo
echo "Rendered WAV files (48 kHz, 24-bit) are in: $out"
echo "Render your own files with: $render --help"
