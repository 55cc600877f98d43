#!/usr/bin/env bash
# Builds Tarvex, installs the VST3, LV2 and Standalone into the user's
# plug-in folders (and the factory presets into the user's preset folder),
# then runs the plug-in's main job: a demo made in code (drums and plucked
# notes) rendered through the plug-in, hosted as a DAW hosts it, with the
# default preset and a few factory presets, into a folder of WAV files
# (tools/demo.sh; it replaces only the demo's own files there).
#
# It installs (tools/install-deps.sh run) and builds only what that needs:
# the three formats, the render tool and the factory presets (one build goal,
# tarvex_run, so that they compile side by side); the tests,
# benchmarks and other tools are tools/test.sh's. It builds in build/, as
# tools/test.sh does; a build/ that tools/test.sh configured keeps its tests
# and benchmarks. While a compile runs long it says every 30 s what is still
# compiling. TARVEX_JOBS sets how many compiles run at once (default: the
# number of cores).
#
#   bash tools/run.sh [OUTPUT_FOLDER]      (default: out/demo)
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/script-support.sh

bash tools/install-deps.sh run

jobs="${TARVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}" # parallel compiles

configure_run_build build
# One goal (tarvex_run: the formats, the render tool and the factory presets),
# so that their compiles run side by side rather than one target after another.
with_progress build cmake --build build --parallel "$jobs" --target tarvex_run

# The install step names the factory presets' folder (it depends on the
# user's XDG settings); the closing lines repeat it.
installLog="$(mktemp)"
trap 'rm -f "$installLog"' EXIT
cmake --install build | tee "$installLog"
presets="$(sed -n 's/^-- Factory presets installed to: //p' "$installLog" | tail -n 1)"

render="$PWD/build/tools/render/tarvex-render"
out="${1:-out/demo}"

echo
echo "Rendering the demo through Tarvex (the installed VST3) into $out:"
bash tools/demo.sh "$render" "$HOME/.vst3/Tarvex.vst3" "$out"
out="$(cd "$out" && pwd)"

standalone="$HOME/.local/bin/Tarvex"

echo
echo "Installed:"
echo "  VST3             $HOME/.vst3/Tarvex.vst3"
echo "  LV2              $HOME/.lv2/Tarvex.lv2"
echo "  Standalone       $standalone"
echo "  Factory presets  ${presets:-(named by the install step above)}"
echo
echo "Rendered WAV files (48 kHz, 24-bit) are in: $out"
echo "Render your own files with: $render --help"
echo "Start the Standalone with:  $standalone"

case ":${PATH}:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "  (~/.local/bin is not on your PATH, so \"Tarvex\" alone is not found: use the full path)" ;;
esac
