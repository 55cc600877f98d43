#!/usr/bin/env bash
# Builds Tarvex, installs the VST3, LV2 and Standalone into the user's
# plug-in folders and runs the plug-in's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
cmake --install build

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/Tarvex.vst3"
echo "  LV2         $HOME/.lv2/Tarvex.lv2"
echo "  Standalone  $HOME/.local/bin/Tarvex"
