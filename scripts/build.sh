#!/usr/bin/env bash
# Configures and builds one configuration of ORVANE.
#   scripts/build.sh release   the plug-in and the standalone program, optimised
#   scripts/build.sh test      the same plus the test suite and the host check, optimised with
#                              assertions kept
#   scripts/build.sh bench     the benchmarks and the aliasing sweep alone, optimised without
#                              assertions, for measuring
#   scripts/build.sh asan      the test suite with AddressSanitizer and UndefinedBehaviorSanitizer,
#                              its time limits doubled
#   scripts/build.sh tsan      the test suite with ThreadSanitizer, its time limits five times
#                              as long
#   scripts/build.sh fuzz      the libFuzzer entries (fuzz/) with clang, AddressSanitizer and
#                              UndefinedBehaviorSanitizer; scripts/fuzz.sh runs them
# ORVANE_JOBS limits the parallel jobs (default: all cores).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-release}

case "$kind" in
    release) options=(-DCMAKE_BUILD_TYPE=Release -DORVANE_COPY_VST3=ON) ;;
    test)    options=(-DCMAKE_BUILD_TYPE=Release -DORVANE_ASSERTIONS=ON -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=OFF) ;;
    bench)   options=(-DCMAKE_BUILD_TYPE=Release -DORVANE_ASSERTIONS=OFF -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=ON) ;;
    asan)    sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
             options=(-DORVANE_TEST_TIMEOUT_SCALE=2) ;;
    tsan)    sanitizers="-fsanitize=thread"
             options=(-DORVANE_TEST_TIMEOUT_SCALE=5) ;;
    fuzz)    sanitizers="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
             options=(-DORVANE_ASSERTIONS=OFF -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_FUZZ=ON
                      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
             targets=(--target orvane_fuzz) ;;
    *)       echo "usage: $0 [release|test|bench|asan|tsan|fuzz]" >&2; exit 2 ;;
esac

if [ -n "${sanitizers:-}" ]; then
    flags="$sanitizers -fno-omit-frame-pointer -g1"
    # The fuzz build's own options come last, so they win.
    options=(-DCMAKE_BUILD_TYPE=Release -DORVANE_ASSERTIONS=ON -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=OFF
             "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags"
             "-DCMAKE_SHARED_LINKER_FLAGS=$flags" "-DCMAKE_MODULE_LINKER_FLAGS=$flags" ${options[@]+"${options[@]}"})
fi

if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"
    # Precompiled headers (cmake/PrecompiledHeaders.cmake) are cached only with these
    # sloppiness settings; a header is written just before the sources that read it are
    # compiled, hence the two time settings. The depend mode takes the includes from the
    # compiler's own dependency output instead of running the preprocessor on every miss.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
    export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

build="$root/build/$kind"
cmake -S "$root" -B "$build" "${generator[@]}" "${options[@]}"
cmake --build "$build" --parallel "${ORVANE_JOBS:-$(nproc)}" ${targets[@]+"${targets[@]}"}
