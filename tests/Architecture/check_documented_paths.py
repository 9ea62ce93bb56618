#!/usr/bin/env python3
"""Checks that every file or folder of the repository the README and docs/ name exists: the
targets of their relative links, and the repository paths they quote in backticks (scripts,
sources, tests, CMake files). Build outputs (build/...), home-folder paths and names with a
placeholder (<skin>, *, ...) are left out: they exist only once something has run.

Usage: check_documented_paths.py --root DIR
"""
import argparse, os, re, sys

TOP_FOLDERS = ("scripts/", "docs/", "tests/", "Source/", "cmake/", "fuzz/", "bench/", "Presets/")
LINK = re.compile(r"\]\(([^)\s#]+)(?:#[^)]*)?\)")
QUOTED = re.compile(r"`([^`\n]+)`")
PLACEHOLDER = re.compile(r"[<>*…]|\.\.\.")


def documents(root):
    yield os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    for name in sorted(os.listdir(docs)) if os.path.isdir(docs) else []:
        if name.endswith(".md"):
            yield os.path.join(docs, name)


def named_paths(text):
    """The repository paths a document names: link targets and quoted paths, the first word
    of a quoted command when it is a path."""
    for target in LINK.findall(text):
        if "://" not in target:
            yield target, True
    for quoted in QUOTED.findall(text):
        for word in quoted.split():
            if word.startswith(TOP_FOLDERS) or word == ".clang-format":
                yield word.rstrip(".,;:)"), False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()

    missing = []
    for document in documents(args.root):
        text = open(document, encoding="utf-8").read()
        for path, relative_to_document in named_paths(text):
            if PLACEHOLDER.search(path):
                continue
            base = os.path.dirname(document) if relative_to_document else args.root
            if not os.path.exists(os.path.normpath(os.path.join(base, path))):
                missing.append(f"{os.path.relpath(document, args.root)}: {path}")

    for line in missing:
        print(f"names a path that does not exist: {line}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
