#!/usr/bin/env bash
# Builds the test suite under a sanitizer and runs it headless, like scripts/test.sh.
#   scripts/sanitize.sh asan [ctest args]   AddressSanitizer + UndefinedBehaviorSanitizer, in build/asan
#   scripts/sanitize.sh tsan [ctest args]   ThreadSanitizer, in build/tsan
# The audio-thread guard cannot see calls under these runtimes; the checks that need it skip.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-}
shift || true

case "$kind" in
    asan|tsan) ;;
    *) echo "usage: $0 asan|tsan [ctest arguments]" >&2; exit 2 ;;
esac

"$root/scripts/build.sh" "$kind"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/tmp"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt}

# ThreadSanitizer cannot map its shadow memory under the kernel's widest address randomisation.
launcher=()
if [ "$kind" = tsan ] && command -v setarch >/dev/null 2>&1; then launcher=(setarch "$(uname -m)" -R); fi

# The entries without a time limit of their own get the default one, stretched as the build
# stretches the others (ORVANE_TEST_TIMEOUT_SCALE, set by scripts/build.sh).
scale=$(sed -n 's/^ORVANE_TEST_TIMEOUT_SCALE:STRING=//p' "$root/build/$kind/CMakeCache.txt")

cd "$root/build/$kind"
env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$sandbox" TMPDIR="$sandbox/tmp" \
    "${launcher[@]}" ctest --output-on-failure --parallel "${ORVANE_JOBS:-$(nproc)}" --timeout $((900 * ${scale:-1})) "$@"
