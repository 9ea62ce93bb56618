#!/usr/bin/env bash
# Starts the standalone program on a virtual display, in a throw-away home folder, and
# checks that it shows its window and is still running then (a crash while the processor or
# the editor is built ends it before); started without a display, it must refuse with a message.
# Both settings files it reads are damaged beyond what JUCE's reader survives (65,000 nested
# elements): it must start from the defaults and set them aside.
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

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xwininfo >/dev/null 2>&1; then
    echo "xvfb-run or xwininfo is not installed" >&2
    exit 77
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp" "$sandbox/.config/Orvane"
damage=$(printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>'; printf '<a>%.0s' $(seq 65000))
for settings in "$sandbox/.config/ORVANE.settings" "$sandbox/.config/Orvane/ORVANE.ui"; do
    printf '%s' "$damage" >"$settings"
done

# Waits for the program's window to be viewable, for at most two minutes on a busy machine.
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        "$1" >"$2/app.log" 2>&1 &
        pid=$!
        deadline=$((SECONDS + 120))
        viewable() {
            local id
            read -r id _ < <(xwininfo -root -tree 2>/dev/null | grep -m1 -F "\"ORVANE\":")
            [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"
        }
        until viewable; do
            if ! kill -0 "$pid" 2>/dev/null; then
                wait "$pid"
                echo "the standalone program ended before its window showed, with status $?" >&2
                cat "$2/app.log" >&2
                exit 1
            fi
            if [ "$SECONDS" -ge "$deadline" ]; then
                echo "no viewable ORVANE window after 120 s; the windows seen:" >&2
                xwininfo -root -tree 2>&1 | head -40 >&2
                kill -TERM "$pid"
                exit 1
            fi
            sleep 0.2
        done
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            echo "the standalone program ended as its window showed, with status $?" >&2
            cat "$2/app.log" >&2
            exit 1
        fi
        kill -TERM "$pid"
        wait "$pid"
        exit 0' bash "$app" "$sandbox" || exit 1

for settings in "$sandbox/.config/ORVANE.settings" "$sandbox/.config/Orvane/ORVANE.ui"; do
    if ! cmp -s "$settings.damaged" <(printf '%s' "$damage"); then
        echo "the damaged settings file $settings was not set aside as $settings.damaged" >&2
        exit 1
    fi
done
