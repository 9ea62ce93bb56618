#!/usr/bin/env bash
# Paints the editor into PNG files without a display, one per page and view, at scale 1.
#   scripts/screenshots.sh [output folder]     (default: build/screenshots)
# Builds the test configuration first; runs in a temporary home folder so that no settings of
# the user are read or written.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")

"$root/scripts/build.sh" test >/dev/null

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp" "$out"

env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    "$root/build/test/tests/UI/Editor/orvane_editor_screenshots" "$out"
