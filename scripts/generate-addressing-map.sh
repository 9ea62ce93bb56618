#!/usr/bin/env bash
# Regenerates the genome addressing map (Source/Resources/Data/ADDRESSING_MAP.json) from the
# parameter layout. Run it after adding, removing or renaming a parameter, then rebuild; the
# test suite fails until the embedded map matches the layout.
#   scripts/generate-addressing-map.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/test"
program="$build/tests/UI/Performance/orvane_generate_addressing_map"

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "No test build yet: configuring the test build"
    "$root/scripts/build.sh" test
fi

cmake --build "$build" --target orvane_generate_addressing_map --parallel "${ORVANE_JOBS:-$(nproc)}"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
env -u DISPLAY HOME="$sandbox" TMPDIR="$sandbox" "$program" "$root/Source/Resources/Data/ADDRESSING_MAP.json"
