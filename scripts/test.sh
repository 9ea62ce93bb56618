#!/usr/bin/env bash
# Sets up a fresh Debian 12, builds everything and runs the whole test suite headless,
# with HOME and TMPDIR pointed at a temporary folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" test

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp"

cd "$root/build/test"
env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    ctest --output-on-failure --parallel "${ORVANE_JOBS:-$(nproc)}" --timeout 600
