#!/usr/bin/env bash
# Starts the standalone program on a virtual display, in a throw-away home folder, and
# checks that it is still running a few seconds later (a crash while the processor or the
# editor is built ends it at once); started without a display, it must refuse with a message.
# Exits 77 (skipped) when no virtual display is available.
set -u

app=${1:?usage: standalone_starts.sh <standalone executable>}

# Without a display it says so and ends with an error, before it probes any audio device.
said=$(env -u DISPLAY "$app" 2>&1 >/dev/null)
status=$?

if [ "$status" -ne 1 ] || ! grep -q "ORVANE needs a graphical display to run" <<<"$said"; then
    echo "without a display the standalone program ended with status $status, saying:" >&2
    echo "$said" >&2
    exit 1
fi

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed" >&2
    exit 77
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp"

env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        "$1" >"$2/app.log" 2>&1 &
        pid=$!
        sleep 4
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid"
            wait "$pid"
            exit 0
        fi
        wait "$pid"
        echo "the standalone program ended early with status $?" >&2
        cat "$2/app.log" >&2
        exit 1' sh "$app" "$sandbox"
