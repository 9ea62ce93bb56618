#!/usr/bin/env bash
# Runs one libFuzzer entry of the fuzz build on one core for the given number of seconds:
#   scripts/fuzz.sh SidecarReader|StateRestore|ManifestParser|MsegJson|JsonParser|ChannelReader|StateFileReader|ArtworkDecode|PreviewDecode|SampleLoad|WavetableLoad|OrvSharePackage|PresetState|PromptAnalysis|SettingsFile [seconds (600)]
# The corpus grows in build/fuzz/corpus/<entry>; findings land in build/fuzz/findings/<entry>.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
entry=${1:?usage: $0 SidecarReader|StateRestore|ManifestParser|MsegJson|JsonParser|ChannelReader|StateFileReader|ArtworkDecode|PreviewDecode|SampleLoad|WavetableLoad|OrvSharePackage|PresetState|PromptAnalysis|SettingsFile [seconds]}
seconds=${2:-600}
build="$root/build/fuzz"
corpus="$build/corpus/$entry"
findings="$build/findings/$entry"
mkdir -p "$corpus" "$findings"
cp -n "$root/fuzz/seeds/$entry"/* "$corpus/" 2>/dev/null || true

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ORVANE_FUZZ_ENTRY="$entry"
exec "$build/fuzz/orvane_fuzz_artefacts/Release/orvane_fuzz" "$corpus" -max_total_time="$seconds" -max_len=262144 -timeout=30 \
     -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1
