#!/usr/bin/env python3
"""Sorts sources by the precompiled header they build fastest with: "full" for a source that
reaches a processor, GUI or plug-in module header (directly or through any chain of the
project's own headers), "engine" for every other. Prints one "<level> <path>" line per source.

A source in the wrong level still builds and behaves the same; it only compiles slower.

Usage: header_level.py --include-dir DIR [--include-dir DIR ...] SOURCE...
"""
import argparse, os, re, sys

from project_includes import quoted_includes, read_text

FULL_MODULES = ("juce_audio_processors", "juce_audio_utils", "juce_audio_devices",
                "juce_gui_basics", "juce_gui_extra", "juce_opengl", "juce_graphics", "juce_audio_plugin_client")

ANGLED = re.compile(r'^\s*#\s*include\s+<([a-z_0-9]+)/', re.M)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--include-dir", action="append", default=[])
    parser.add_argument("sources", nargs="*")
    args = parser.parse_args()

    scanned = {}  # path -> (reaches a full module directly, resolved project includes)

    def scan(path):
        if path not in scanned:
            text = read_text(path)
            direct = any(m in FULL_MODULES for m in ANGLED.findall(text))
            scanned[path] = (direct, quoted_includes(path, text, args.include_dir))
        return scanned[path]

    memo = {}

    def reaches_full(path):
        # Depth-first over the include graph; a file on the current path counts as engine
        # until its own scan ends, which is enough for include-guarded cycles.
        if path in memo:
            return memo[path]
        memo[path] = False
        direct, found = scan(path)
        memo[path] = direct or any(reaches_full(p) for p in found)
        return memo[path]

    sys.setrecursionlimit(10000)
    for source in args.sources:
        path = os.path.normpath(source)
        print("%s %s" % ("full" if reaches_full(path) else "engine", source))
    return 0


if __name__ == "__main__":
    sys.exit(main())
