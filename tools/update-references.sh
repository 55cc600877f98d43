#!/usr/bin/env bash
# Redraws the reference images of the editor tests (tests/editor/references/)
# from the current code. Use it only after a change to the look that was
# meant, once the difference images of the failing reference tests (written
# to BUILD/tests/reference-mismatches/) have been looked at.
#
#   bash tools/update-references.sh [BUILD_FOLDER]      (default: build)
#
# Builds the editor tests (configuring the folder with the tests first when
# it is new or tools/run.sh configured it without them, and installing the
# test packages when they are missing: tools/install-deps.sh test), writes
# every reference anew (stale ones go), checks that the new set passes, and
# lists what changed for review before commit. TARVEX_JOBS sets how many
# compiles run at once (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/script-support.sh

build="${1:-build}"
refs="tests/editor/references"
jobs="${TARVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}"

configure_test_build "$build"
with_progress "$build" cmake --build "$build" --parallel "$jobs" --target tarvex_editor_tests
tests="$build/tests/tarvex_editor_tests"

backup="$(mktemp -d)"
trap 'rm -rf "$backup"' EXIT
mkdir -p "$refs"
find "$refs" -maxdepth 1 -name '*.png' -exec mv -t "$backup" {} +

# Drawn headless, as the tests draw them by default.
if ! "${no_display[@]}" TARVEX_UPDATE_REFERENCES=1 "$tests" --gtest_filter='ReferenceImages/*' --gtest_brief=1; then
    echo "Writing the references failed; the previous ones are restored." >&2
    find "$refs" -maxdepth 1 -name '*.png' -delete
    find "$backup" -maxdepth 1 -name '*.png' -exec mv -t "$refs" {} +
    exit 1
fi

"${no_display[@]}" "$tests" --gtest_filter='ReferenceImages/*' --gtest_brief=1

echo
echo "References in $refs: $(find "$refs" -name '*.png' | wc -l) files, $(du -sh "$refs" | cut -f1)."
if git rev-parse --git-dir > /dev/null 2>&1; then
    echo "Changed (review them before committing):"
    git status --short -- "$refs" | sed 's/^/  /'
fi
