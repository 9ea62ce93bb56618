#!/usr/bin/env bash
# Starts the standalone program. On a fresh Debian 12 it first sets the machine up and builds the
# release; on a built tree it only rebuilds what changed, without configuring again
# (configuring rewrites the embedded resources' file list, which would regenerate and recompile
# them and link everything anew on every start). Either way it installs the VST3 bundle into
# ~/.vst3 when that copy is missing or out of date.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
program="$build/Orvane_artefacts/Release/Standalone/ORVANE"

if [ -x "$program" ] && [ -f "$build/CMakeCache.txt" ]; then
    # Nothing newer than the program: it starts at once. Otherwise the build tool rebuilds what
    # changed (and configures again by itself when a CMakeLists.txt changed).
    if [ -n "$(find "$root/Source" "$root/Presets" "$root/CMakeLists.txt" -newer "$program" -print -quit)" ]; then
        cmake --build "$build" --parallel "${ORVANE_JOBS:-$(nproc)}"
    fi
else
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" release
fi

# The VST3 bundle goes into this user's ~/.vst3 whenever the installed one is missing or differs
# from the build (the build itself copies it only into the home of whoever configured it).
bundle="$build/Orvane_artefacts/Release/VST3/ORVANE.vst3"
installed="$HOME/.vst3/ORVANE.vst3"
binary="Contents/x86_64-linux/ORVANE.so"

if [ -f "$bundle/$binary" ] && ! cmp -s "$bundle/$binary" "$installed/$binary"; then
    mkdir -p "$HOME/.vst3"
    rm -rf "$installed"
    cp -R "$bundle" "$installed"
    echo "Installed the VST3 bundle into $installed"
fi

# The factory library goes beside the VST3 bundle, into the user's data folder.
"$root/scripts/install-factory.sh" "$build"

exec "$program" "$@"
