#!/usr/bin/env bash
# Sets up a fresh Debian 12, builds everything and runs the whole test suite headless,
# with HOME and TMPDIR pointed at a temporary folder. Ends with the wall time of the build and
# of the test run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"

build_start=$SECONDS
"$root/scripts/build.sh" test
build_seconds=$((SECONDS - build_start))

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp"

cd "$root/build/test"
tests_start=$SECONDS
status=0
env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    ctest --output-on-failure --parallel "${ORVANE_JOBS:-$(nproc)}" --timeout 600 || status=$?
tests_seconds=$((SECONDS - tests_start))

printf 'Build: %dm %02ds wall\n' $((build_seconds / 60)) $((build_seconds % 60))
printf 'Tests: %dm %02ds wall\n' $((tests_seconds / 60)) $((tests_seconds % 60))
exit "$status"
