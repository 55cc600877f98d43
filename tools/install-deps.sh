#!/usr/bin/env bash
# Installs the Debian packages of one set:
#
#   install-deps.sh run    what building, installing and running the plug-in
#                          and its render tool need (tools/run.sh)
#   install-deps.sh test   that and what the tests, benchmarks and fuzzing
#                          need (tools/test.sh; the default)
#
# Does nothing (and runs no apt at all) when they are all present; otherwise
# needs root or sudo. When another apt or dpkg process holds its lock (as on a
# fresh machine running its own updates), waits for it, up to
# TARVEX_APT_LOCK_TIMEOUT seconds (default 600).
set -euo pipefail

run_packages=(
    build-essential cmake pkg-config
    juce-modules-source                             # JUCE 7.0.5 and, with it, the -dev libraries it needs
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev # the render tool's audio file formats
)

test_packages=(
    git
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev    # the fuzz targets (libFuzzer)
    xvfb xauth                  # a display for the editor and real-window tests
    xdotool x11-utils openbox   # real-window tests: pointer and keys, xprop, a window manager
    libxtst-dev                 # real-window tests: pointer input from the tests' own X connection (XTEST)
    jalv jackd2 jack-tools      # an LV2 host outside JUCE, on JACK's dummy backend, fed and recorded
    ardour                      # Ardour 7: a DAW's windows around the LV2 and VST3 editors
    calf-plugins                # the peer delay (LV2) that tools/peerbench measures Tarvex against
    dosfstools exfatprogs fusefat exfat-fuse # scratch FAT and exFAT file systems for the save tests
)

case "${1:-test}" in
    run)  packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)    echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

# sudo does not pass the environment on: apt gets its settings through env.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get)
lockTimeout="${TARVEX_APT_LOCK_TIMEOUT:-600}"
deadline=$((SECONDS + lockTimeout))

# apt-get waits for dpkg's lock when given DPkg::Lock::Timeout, but "update"
# fails at once on the package lists' lock: try that again until the deadline.
until updateLog="$("${apt[@]}" -o "DPkg::Lock::Timeout=$lockTimeout" update -qq 2>&1)"; do
    if ! grep -q "Could not get lock" <<< "$updateLog" || [ "$SECONDS" -ge "$deadline" ]; then
        echo "$updateLog" >&2
        exit 1
    fi

    [ -n "${waitShown:-}" ] || echo "Waiting for another apt process to finish (up to ${lockTimeout} s)..."
    waitShown=1
    sleep 2
done

[ -z "$updateLog" ] || echo "$updateLog"
"${apt[@]}" -o "DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 1))" \
    install -y -qq --no-install-recommends "${missing[@]}"
