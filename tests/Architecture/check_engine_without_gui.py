#!/usr/bin/env python3
"""Preprocesses every source and header of one engine folder with the product's own compiler
flags, but with only the JUCE modules an engine may use on the include path. An engine file
that reaches a GUI, processor or plug-in module header, directly or through any chain of
includes (a processor or UI header, say), fails with the compiler's include chain.

Usage: check_engine_without_gui.py --compile-commands FILE --source DIR --folder NAME
"""
import argparse, json, os, re, shlex, subprocess, sys, tempfile

# juce_dsp needs juce_audio_formats, and juce_data_structures needs juce_events.
ALLOWED_MODULES = ["juce_core", "juce_events", "juce_data_structures", "juce_audio_basics",
                   "juce_audio_formats", "juce_dsp", "juce_cryptography"]


def product_flags(compile_commands, source_dir):
    """The flags of one of the product library's own sources (or of one of its unity batches,
    which include the sources), without the source and outputs."""
    with open(compile_commands) as f:
        entries = json.load(f)
    source_dir = os.path.realpath(source_dir)
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        command = entry.get("arguments") or shlex.split(entry["command"])
        batch = "/Orvane.dir/Unity/" in path
        if (batch or path.startswith(source_dir + os.sep)) and any("/Orvane.dir/" in a for a in command):
            return entry["directory"], command, path
    sys.exit("no product source found in " + compile_commands)


def juce_modules_dir(arguments):
    for i, a in enumerate(arguments):
        for prefix in ("-I", "-isystem"):
            if a.startswith(prefix):
                d = a[len(prefix):] or (arguments[i + 1] if i + 1 < len(arguments) else "")
                if os.path.isfile(os.path.join(d, "juce_core", "juce_core.h")):
                    return os.path.realpath(d)
    sys.exit("the JUCE modules folder is not on the product's include path")


def engine_files(source_dir, folder):
    """Every .h and .cpp of the folder and its subfolders. In Parameters only the tables count:
    the parameter layout (a file that includes juce_audio_processors, or includes such a file
    of Parameters) is built for the processor's parameter state and left out."""
    found = []
    for d, _, files in os.walk(os.path.join(source_dir, folder)):
        found += [os.path.normpath(os.path.join(d, f)) for f in files if f.endswith((".h", ".cpp"))]
    if folder != "Parameters":
        return sorted(found)

    includes = {}
    for path in found:
        with open(path, errors="replace") as fh:
            text = fh.read()
        includes[path] = (re.findall(r'#\s*include\s+"([^"]+)"', text),
                          "#include <juce_audio_processors/" in text)
    layout = {p for p, (_, direct) in includes.items() if direct}
    grew = True
    while grew:
        grew = False
        for path, (names, _) in includes.items():
            if path in layout:
                continue
            for name in names:
                for candidate in (os.path.join(os.path.dirname(path), name), os.path.join(source_dir, name)):
                    if os.path.normpath(candidate) in layout:
                        layout.add(path)
                        grew = True
                        break
                if path in layout:
                    break
    return sorted(p for p in found if p not in layout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--folder", required=True)
    args = parser.parse_args()

    directory, command, own_source = product_flags(args.compile_commands, args.source)
    modules = juce_modules_dir(command)

    with tempfile.TemporaryDirectory() as work:
        shadow = os.path.join(work, "modules")
        os.mkdir(shadow)
        for module in ALLOWED_MODULES:
            os.symlink(os.path.join(modules, module), os.path.join(shadow, module))

        if os.path.basename(command[0]) == "ccache":
            command = command[1:]
        compiler, flags, skip = command[0], [], False
        for i, a in enumerate(command[1:], start=1):
            if skip:
                skip = False
            elif a in ("-o", "-MT", "-MF", "-MQ"):
                skip = True
            elif a == "-include" and "cmake_pch" in (command[i + 1] if i + 1 < len(command) else ""):
                skip = True  # the precompiled JUCE headers: the check reads the sources' own includes
            elif a == "-Winvalid-pch":
                pass
            elif a in ("-c", "-MD", "-MMD") or os.path.realpath(os.path.join(directory, a)) == own_source:
                pass
            elif a.startswith("-I") and os.path.realpath(a[2:]).startswith(modules):
                pass
            elif a == "-isystem" and os.path.realpath(os.path.join(directory, command[i + 1] if i + 1 < len(command) else "")).startswith(modules):
                skip = True
            elif a.startswith("-isystem") and len(a) > len("-isystem") and os.path.realpath(a[len("-isystem"):]).startswith(modules):
                pass
            else:
                flags.append(a)

        files = engine_files(args.source, args.folder)
        unit = os.path.join(work, "engine_unit.cpp")
        with open(unit, "w") as f:
            for path in files:
                f.write('#include "%s"\n' % path)

        result = subprocess.run([compiler] + flags + ["-I" + shadow, "-E", "-o", os.devnull, unit],
                                cwd=directory, capture_output=True, text=True)
        if result.returncode != 0:
            print("Source/%s reaches a header an engine folder must not use "
                  "(only %s are allowed):" % (args.folder, ", ".join(ALLOWED_MODULES)))
            print(result.stderr)
            return 1

    print("Source/%s: %d files preprocess without GUI, processor or plug-in headers" % (args.folder, len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
