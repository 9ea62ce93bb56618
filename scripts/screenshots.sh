#!/usr/bin/env bash
# Paints the editor into PNG files without a display, one per page and view, at scale 1; where
# Xvfb is installed, also the performance page's OpenGL frame with its overlay at scale 1 and 2
# and the views with an open pop-up menu.
#   scripts/screenshots.sh [output folder]     (default: build/screenshots)
# Reuses the test configuration when it has been built and builds it first otherwise, then
# brings the sheet's programs up to date (the test build leaves them out), showing the progress. Runs in a
# temporary home folder so that no settings of the user are read or written.
#   ORVANE_SHOT_SKINS=orvane.albino,orvane.pro   keeps to those skins
#   ORVANE_SHOT_SCALE=0.5                        paints only the page and view list, with the
#                                                editor at that scale (0.5 to 2), as *-x0.5.png
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")
build="$root/build/test"
sheet="$build/tests/UI/Editor/orvane_editor_screenshots"
frames="$build/tests/UI/Performance/orvane_performance_frame_shot"
menus="$build/tests/UI/Editor/orvane_editor_menu_shots"

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "No test build yet: building the test configuration"
    "$root/scripts/build.sh" test
fi

echo "Bringing the screenshot programs of $build up to date"
cmake --build "$build" --target orvane_editor_screenshots orvane_performance_frame_shot orvane_editor_menu_shots --parallel "${ORVANE_JOBS:-$(nproc)}"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp" "$out"

# The sheet fails when a view does not paint as before after a round trip through the light
# skin; the other pictures are still taken, and the script ends with its status.
echo "Painting the views into $out"
sheet_status=0
env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    "$sheet" "$out" || sheet_status=$?

# The performance page's real frame needs an X server with OpenGL: a private Xvfb with Mesa's
# software renderer, started by the program itself. Without Xvfb the sheet stays headless.
if [ -n "${ORVANE_SHOT_SCALE:-}" ]; then
    echo "ORVANE_SHOT_SCALE is set: only the page and view list is painted"
elif command -v Xvfb > /dev/null && [ -x "$frames" ]; then
    echo "Reading the performance page's OpenGL frame back into $out"
    env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
        HOME="$sandbox" TMPDIR="$sandbox/tmp" LP_NUM_THREADS=4 \
        "$frames" "$out"
else
    echo "Xvfb is not installed: the performance page's OpenGL frame is left out"
fi

# An open pop-up menu is a window of its own beside the editor: painted on a private Xvfb too.
if [ -n "${ORVANE_SHOT_SCALE:-}" ]; then
    :
elif command -v Xvfb > /dev/null && [ -x "$menus" ]; then
    echo "Painting the open menus into $out"
    env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
        HOME="$sandbox" TMPDIR="$sandbox/tmp" \
        "$menus" "$out"
else
    echo "Xvfb is not installed: the open menus are left out"
fi

exit "$sheet_status"
