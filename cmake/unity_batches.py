#!/usr/bin/env python3
"""Packs sources into unity batches whose files cannot clash (cmake/UnityBuild.cmake).

Files of one batch share a translation unit, so no two of them may declare the same name of
their own: what lies in an anonymous namespace, a `static` function or variable, a constant or a
type alias at namespace scope, a type the file defines, a test's generated class; nor may one of
them declare such a name where a header another one reaches declares it. This reads each source
and the project headers it reaches (comments, strings and function bodies skipped) and collects
those names, whatever namespace they lie in (a name of an enclosing or a used namespace makes a
call ambiguous as well).

Each file goes, in the order given, into the first batch with room that declares none of its
names. Every folder below the include folders (Source/UI, tests/Voice) has batches of its own,
so that a change in one folder moves files between that folder's batches only; the files of the
folders' small batches then share batches of their own. A file that leaves a `using namespace`
or a macro behind at file scope (Xlib's headers define many) changes how the files after it
read, so it goes last in its batch, only with files that leave the same behind.

A name this reading misses still shows as a compile error in the batch; the fix is a name that
says what the helper does.

Prints one "<batch> <path>" line per source, in the order the batches list them.

Usage: unity_batches.py --batch-size N --include-dir DIR [--include-dir DIR ...] SOURCE...
"""
import argparse, os, re, sys

from project_includes import quoted_includes, read_text

TOKEN = re.compile(r'''
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])*')
  | (?P<pp>\#[^\n]*(?:\\\n[^\n]*)*)
  | (?P<ident>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<number>\d[\w.']*)
  | (?P<punct>::|.)
''', re.S | re.X)

TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST"}
KEYWORDS = {"const", "constexpr", "inline", "static", "unsigned", "signed", "long", "short", "int",
            "float", "double", "char", "bool", "void", "auto", "volatile", "extern", "thread_local",
            "operator", "return", "typename", "template", "struct", "class", "enum", "union", "noexcept",
            "override", "final", "static_assert", "mutable", "friend", "virtual", "explicit", "decltype", "sizeof", "alignas"}


def tokens(text):
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("ws", "comment"):
            continue
        if kind == "raw":
            kind = "string"
        yield kind, m.group(kind if kind != "string" else 0)


def read(path, header=False):
    """(names declared with internal linkage, leaks) of one source; of a header, every name it
    declares at namespace scope."""
    try:
        with open(path, errors="replace") as f:
            text = f.read()
    except OSError:
        return set(), set()
    names, leaks, namespaces = set(), set(), set()
    macros = {}

    # One entry per open namespace block: the names it opens ("" for an anonymous namespace,
    # none for an extern "C" block). Class and function bodies are skipped, never entered.
    stack = []
    statement = []  # tokens of the declaration being read at namespace scope
    pending_namespace = None
    toks = list(tokens(text))
    i = 0

    def at_namespace_scope():
        return True

    def in_anonymous():
        return any("" in parts for parts in stack)

    def scope_key():
        return "::".join(name for parts in stack for name in parts if name)

    def declare(name):
        if name and name not in KEYWORDS:
            names.add(name)

    def finish_statement(stmt, ended_by_brace):
        if not stmt:
            return
        words = [v for k, v in stmt if k == "ident"]
        values = [v for _, v in stmt]
        if not words:
            return
        if words[0] == "using" and len(values) > 1 and values[1] == "namespace":
            leaks.add("using " + scope_key() + ":" + "".join(values[2:]))
            return
        if words[0] == "using" and "=" in values:
            declare(values[1])
            return
        if words[0] == "namespace" and "=" in values:
            declare(values[1])
            return
        if words[0] == "INSTANTIATE_TEST_SUITE_P" and "(" in values:
            args = [v for k, v in stmt[values.index("(") + 1:] if k == "ident"]
            declare("INSTANTIATE_" + "_".join(args[:2]))
            return
        if words[0] in TEST_MACROS and "(" in values:
            args = [v for k, v in stmt[values.index("(") + 1:] if k == "ident"]
            if len(args) >= 2:
                declare(args[0] + "_" + args[1] + "_Test")
            return
        if words[0] in ("template",):
            # template <...> declarations: the declared name is the last identifier before
            # the first '(' or '{' after the closing '>'.
            depth, j = 0, 0
            for j, v in enumerate(values):
                if v == "<":
                    depth += 1
                elif v == ">":
                    depth -= 1
                    if depth == 0:
                        break
            stmt = stmt[j + 1:]
            values = values[j + 1:]
            words = [v for k, v in stmt if k == "ident"]
            if not words:
                return
        internal = header or in_anonymous() or "static" in words[:3] or (
            ("constexpr" in words or "const" in words[:2]) and "(" not in values[:values.index("=")]
            if "=" in values else False)
        if words[0] in ("struct", "class", "enum", "union"):
            # A type defined in a source file is the file's own even outside an anonymous
            # namespace; one of a header's classes defined here is named with its scope.
            head = []
            for v in values[1:]:
                if v in (":", "{}"):
                    break
                head.append(v)
            if ended_by_brace and "::" not in head:
                rest = [w for w in head if w not in ("class", "struct", "final") and re.match(r"[A-Za-z_]", w)]
                if rest:
                    declare(rest[0])
            return
        if not internal:
            return
        # A function: the identifier before the first '(' at the top level (not after '=').
        cut = len(values)
        for marker in ("=", "{", "[", ";"):
            if marker in values:
                cut = min(cut, values.index(marker))
        if "(" in values[:cut]:
            p = values.index("(")
            j = p - 1
            while j >= 0 and stmt[j][0] != "ident":
                j -= 1
            if j >= 0 and values[j] != "operator" and (j == 0 or values[j - 1] != "operator"):
                declare(values[j])
            return
        # A variable: the identifier before '=', '{', '[' or ';'; then each ", name" after it.
        j = cut - 1
        while j >= 0 and stmt[j][0] != "ident":
            j -= 1
        if j >= 0:
            declare(values[j])
        depth = 0
        for j, v in enumerate(values):
            if v in ("(", "[", "{", "<"):
                depth += 1
            elif v in (")", "]", "}", ">"):
                depth -= 1
            elif v == "," and depth == 0:
                following = [w for k, w in stmt[j + 1:j + 3] if k == "ident"]
                if following:
                    declare(following[0])

    while i < len(toks):
        kind, value = toks[i]
        if kind == "pp":
            if re.match(r'#\s*include\s*<X11/', value):
                # Xlib's headers define None, Bool, Status and more as macros.
                macros["<X11>"] = True
            m = re.match(r'#\s*(define|undef)\s+([A-Za-z_][A-Za-z_0-9]*)', value)
            if m:
                if m.group(1) == "define":
                    macros[m.group(2)] = True
                else:
                    macros.pop(m.group(2), None)
            i += 1
            continue
        if value == "{":
            if pending_namespace is not None and at_namespace_scope():
                stack.append(pending_namespace)
                pending_namespace = None
                statement = []
                i += 1
                continue
            if at_namespace_scope():
                # A class, enum or function body, an initialiser or an extern "C" block:
                # note the declaration, then skip to the matching brace.
                values = [v for _, v in statement]
                if values[:1] == ["extern"] and len(values) == 2:
                    stack.append([])
                    statement = []
                    i += 1
                    continue
                finish_statement(statement, True)
                # An unscoped enum's enumerators belong to the enclosing namespace.
                unscoped_enum = values[:1] == ["enum"] and values[1:2] not in (["class"], ["struct"])
                depth = 1
                i += 1
                while i < len(toks) and depth:
                    if toks[i][1] == "{":
                        depth += 1
                    elif toks[i][1] == "}":
                        depth -= 1
                    elif (unscoped_enum and depth == 1 and toks[i][0] == "ident"
                          and toks[i - 1][1] in ("{", ",") and i + 1 < len(toks) and toks[i + 1][1] in (",", "=", "}")):
                        declare(toks[i][1])
                    i += 1
                # A declaration ending in "} name;" or "};": the rest up to ';' belongs to it.
                statement = [] if values and values[0] in ("struct", "class", "enum", "union") or "(" in values else statement + [("punct", "{}")]
                continue
        if value == "}":
            if stack:
                stack.pop()
            statement = []
            i += 1
            continue
        if value == "namespace" and not statement and at_namespace_scope():
            # namespace a::b { / namespace { / namespace x = y;
            j = i + 1
            parts = []
            while j < len(toks) and toks[j][1] not in ("{", "=", ";"):
                if toks[j][0] == "ident" and toks[j][1] != "inline":
                    parts.append(toks[j][1])
                j += 1
            if j < len(toks) and toks[j][1] == "{":
                namespaces.update(parts)
                pending_namespace = parts if parts else [""]
                i = j
                continue
        if value == ";":
            if at_namespace_scope():
                finish_statement(statement, False)
            statement = []
            i += 1
            continue
        statement.append((kind, value))
        i += 1

    if not header:
        for name in macros:
            leaks.add("macro " + name)
    return names, leaks, namespaces




class Headers:
    """The names the project's headers declare, and which headers a file reaches."""

    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.includes = {}
        self.names = {}

    def direct(self, path):
        if path not in self.includes:
            self.includes[path] = quoted_includes(path, read_text(path), self.include_dirs)
        return self.includes[path]

    def declared_by_includes(self, source):
        seen, todo = set(), list(self.direct(source))
        while todo:
            h = todo.pop()
            if h not in seen:
                seen.add(h)
                todo.extend(self.direct(h))
        declared, namespaces = set(), set()
        for h in seen:
            if h not in self.names:
                self.names[h] = read(h, header=True)
            declared |= self.names[h][0]
            namespaces |= self.names[h][2]
        return declared, namespaces


def unit_of(source, roots):
    """The folder below the longest of the roots that holds the source ("" for none)."""
    path = os.path.abspath(source)
    best = None
    for root in roots:
        root = os.path.abspath(root)
        if path.startswith(root + os.sep) and (best is None or len(root) > len(best)):
            best = root
    if best is None:
        return ""
    parts = os.path.relpath(path, best).split(os.sep)
    return parts[0] if len(parts) > 1 else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--batch-size", type=int, required=True)
    parser.add_argument("--include-dir", action="append", default=[])
    parser.add_argument("sources", nargs="*")
    args = parser.parse_args()

    headers = Headers(args.include_dir)
    units = {}
    for source in args.sources:
        units.setdefault(unit_of(source, args.include_dir), []).append(source)

    def pack(sources, batches):
        for source in sources:
            names, leaks, declared = facts[source]
            for batch in batches:
                if len(batch[2]) + len(batch[3]) >= args.batch_size:
                    continue
                if names & (batch[0] | batch[4]) or declared & batch[0]:
                    continue
                if leaks and batch[3] and batch[1] != leaks:
                    continue
                break
            else:
                batch = [set(), set(), [], [], set()]
                batches.append(batch)
            batch[0] |= names
            batch[4] |= declared
            batch[1] |= leaks
            (batch[3] if leaks else batch[2]).append(source)
        return batches

    facts = {}
    for source in args.sources:
        names, leaks, namespaces = read(source)
        declared, included_namespaces = headers.declared_by_includes(source)
        # A namespace's name clashes with a function's or a variable's, never with another
        # namespace of that name.
        facts[source] = (names, leaks, declared | namespaces | included_namespaces)

    # Each folder's files first; the files of the folders' small batches (fewer than half the
    # size) then go together into batches of their own.
    named = []
    leftovers = []
    for unit in sorted(units):
        prefix = re.sub(r"[^A-Za-z0-9]", "_", unit or "top") + "_"
        for batch in pack(units[unit], []):
            files = batch[2] + batch[3]
            if len(files) * 2 < args.batch_size:
                leftovers += files
            else:
                named.append((prefix, files))
    counts = {}
    for prefix, files in named + [("mixed_", batch[2] + batch[3]) for batch in pack(leftovers, [])]:
        n = counts[prefix] = counts.get(prefix, -1) + 1
        for source in files:
            print("%s%d %s" % (prefix, n, source))


if __name__ == "__main__":
    sys.exit(main())
