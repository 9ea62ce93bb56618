#!/usr/bin/env bash
# Sets up a fresh Debian 12, builds the release, installs the VST3 bundle into ~/.vst3
# and starts the standalone program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" release

exec "$root/build/release/Orvane_artefacts/Release/Standalone/ORVANE" "$@"
