#!/usr/bin/env bash
# Starts the standalone program. On a fresh Debian 12 it first sets the machine up, builds the
# release and installs the VST3 bundle into ~/.vst3; on a built tree it only rebuilds what
# changed, without configuring again (configuring rewrites the embedded resources' file list,
# which would regenerate and recompile them and link everything anew on every start).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
program="$build/Orvane_artefacts/Release/Standalone/ORVANE"

if [ -x "$program" ] && [ -f "$build/CMakeCache.txt" ]; then
    # Nothing newer than the program: it starts at once. Otherwise the build tool rebuilds what
    # changed (and configures again by itself when a CMakeLists.txt changed).
    if [ -n "$(find "$root/Source" "$root/CMakeLists.txt" -newer "$program" -print -quit)" ]; then
        cmake --build "$build" --parallel "${ORVANE_JOBS:-$(nproc)}"
    fi
else
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" release
fi

exec "$program" "$@"
