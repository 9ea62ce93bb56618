#!/usr/bin/env python3
"""Writes the ctest entries of a GoogleTest program (cmake/GTestSuites.cmake).

Reads the program's tests from its --gtest_list_tests and writes a CMake file with one ctest entry
per test suite, which runs the suite's tests in one process (--gtest_filter=Suite.*), and one
entry per test for the suites the list file names (tests that need a process of their own).
Disabled tests get entries of their own that ctest lists as disabled and never runs. Every entry
has the time limit given.
"""

import argparse
import re
import subprocess
import sys


def cmake_quote(text):
    """A CMake bracket argument holding the text exactly."""
    equals = ""
    while "]" + equals + "]" in text:
        equals += "="
    return "[" + equals + "[" + text + "]" + equals + "]"


def read_suite_list(path):
    """The suite names of a list file: one a line, with '#' starting a comment."""
    names = set()
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            name = line.split("#", 1)[0].strip()
            if name:
                names.add(name)
    return names


def list_tests(program, timeout):
    """The program's suites in order, each with its test names in order."""
    listed = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, timeout=timeout)
    if listed.returncode != 0:
        sys.exit("%s --gtest_list_tests failed (%d):\n%s%s" % (program, listed.returncode, listed.stdout, listed.stderr))

    suites = []
    for line in listed.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            match = re.match(r"^(\S+)\.(\s+#.*)?$", line)
            if match is None:
                continue  # the program's own output before the listing
            suites.append((match.group(1), []))
        elif suites:
            suites[-1][1].append(re.sub(r"\s+#.*$", "", line.strip()))
    return suites


def bare_suite_name(suite):
    """The suite's name without a parameterised instantiation's prefix or a typed suite's index."""
    return re.sub(r"/\d+$", "", suite).split("/")[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--separate", required=True, help="the list of suites that run one process per test")
    parser.add_argument("--output", required=True)
    parser.add_argument("--suite-timeout", type=int, required=True)
    parser.add_argument("--list-timeout", type=int, default=120)
    args = parser.parse_args()

    separate = read_suite_list(args.separate)
    suites = list_tests(args.program, args.list_timeout)
    program = cmake_quote(args.program)
    lines = []
    seen = set()

    def add(name, arguments, properties):
        if name in seen:
            sys.exit("two ctest entries would be called " + name)
        seen.add(name)
        quoted = cmake_quote(name)
        lines.append("add_test (%s %s %s)" % (quoted, program, " ".join(cmake_quote(a) for a in arguments)))
        lines.append(("set_tests_properties (%s PROPERTIES SKIP_RETURN_CODE 77 %s" % (quoted, properties)).rstrip() + ")")

    for suite, tests in suites:
        disabled = [t for t in tests if suite.startswith("DISABLED_") or t.startswith("DISABLED_")]
        enabled = [t for t in tests if t not in disabled]

        for test in disabled:
            add(suite + "." + test, ["--gtest_filter=" + suite + "." + test, "--gtest_also_run_disabled_tests"], "DISABLED TRUE")

        if not enabled:
            continue

        limit = "TIMEOUT %d" % args.suite_timeout

        if bare_suite_name(suite) in separate:
            for test in enabled:
                add(suite + "." + test, ["--gtest_filter=" + suite + "." + test], limit)
        else:
            # Scheduled by its number of tests until ctest has measured it.
            add(suite, ["--gtest_filter=" + suite + ".*"], "%s COST %d" % (limit, len(enabled)))

    with open(args.output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
