#!/usr/bin/env bash
# Installs the factory library a build wrote (<build>/FactoryContent) where the product finds it:
# the presets into <data>/ORVANE/ORVANE/FactoryPresets, replacing an older factory folder whole,
# and the synthesised samples into the sample cache of <config>/ORVANE/ORVANE. <data> is
# $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; <config> is $XDG_CONFIG_HOME
# when absolute, else ~/.config. The user's own presets ("Presets"), packs and everything else
# stay untouched.
#   scripts/install-factory.sh <build folder>
set -euo pipefail

build=${1:?usage: $0 <build folder>}
content="$build/FactoryContent"

if [ ! -d "$content/FactoryPresets" ]; then
    echo "install-factory: no factory library in $content (build the project first)" >&2
    exit 1
fi

absolute_or() { case "${1:-}" in /*) echo "$1" ;; *) echo "$2" ;; esac; }
data=$(absolute_or "${XDG_DATA_HOME:-}" "$HOME/.local/share")
config=$(absolute_or "${XDG_CONFIG_HOME:-}" "$HOME/.config")
product="$data/ORVANE/ORVANE"
target="$product/FactoryPresets"

# Copied beside the target first, then swapped in, so the product never lists half a library.
mkdir -p "$product"
rm -rf "$target.installing" "$target.previous"
cp -R "$content/FactoryPresets" "$target.installing"
if [ -e "$target" ]; then mv "$target" "$target.previous"; fi
mv "$target.installing" "$target"
rm -rf "$target.previous"

# Cache entries are named by the content hash of their audio: an entry already there is the same.
if [ -d "$content/Samples" ]; then
    mkdir -p "$config/ORVANE/ORVANE/Samples"
    cp -R -n "$content/Samples/." "$config/ORVANE/ORVANE/Samples/"
fi

echo "Factory presets installed in $target"
