#!/usr/bin/env python3
"""Reads every #include "..." of Source/ and checks that each one points down the folder order
of FolderOrder.txt (or stays in its own level). Prints the offending include lines, the levels
that include each other, and any folder the order does not place.

Usage: check_folder_order.py --source DIR --order FILE
"""
import argparse, collections, os, re, sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_order(path):
    levels = []
    for line in open(path):
        line = line.split("#")[0].strip()
        if line:
            levels.append(line)
    return levels


def level_of(relative_dir, levels):
    """The longest listed folder that is relative_dir or one of its parents."""
    best = None
    for level in levels:
        if relative_dir == level or relative_dir.startswith(level + "/"):
            if best is None or len(level) > len(best):
                best = level
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--order", required=True)
    args = parser.parse_args()

    levels = read_order(args.order)
    rank = {level: i for i, level in enumerate(levels)}
    source = os.path.realpath(args.source)

    files = []
    for d, _, names in os.walk(source):
        for name in names:
            if name.endswith((".h", ".cpp", ".inl")):
                files.append(os.path.relpath(os.path.join(d, name), source))
    known = set(files)

    unplaced, upward = set(), []
    edges = collections.defaultdict(list)

    for rel in sorted(files):
        own = level_of(os.path.dirname(rel), levels)
        if own is None:
            unplaced.add(os.path.dirname(rel) or ".")
            continue
        with open(os.path.join(source, rel), errors="replace") as fh:
            for number, line in enumerate(fh, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                text = match.group(1)
                target = os.path.normpath(os.path.join(os.path.dirname(rel), text))
                if target not in known:
                    target = text if text in known else None
                if target is None:
                    continue
                other = level_of(os.path.dirname(target), levels)
                if other is None:
                    unplaced.add(os.path.dirname(target) or ".")
                    continue
                if other != own:
                    edges[(own, other)].append("%s:%d includes %s" % (rel, number, target))
                    if rank[other] < rank[own]:
                        upward.append("Source/%s:%d includes %s (%s is above %s)" % (rel, number, target, other, own))

    ok = True
    if unplaced:
        ok = False
        print("Folders FolderOrder.txt does not place: " + ", ".join(sorted(unplaced)))
    if upward:
        ok = False
        print("Includes that point up the folder order:")
        for line in upward:
            print("  " + line)
    if ok:
        print("%d files, %d folder links, all pointing down the order:" % (len(files), len(edges)))
        for (a, b) in sorted(edges, key=lambda e: (rank[e[0]], rank[e[1]])):
            print("  %s -> %s (%d)" % (a, b, len(edges[(a, b)])))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
