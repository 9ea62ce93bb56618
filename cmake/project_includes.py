"""The project's own includes of a file, shared by the build's source sorters."""
import os, re

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_text(path):
    """The file's text, or an empty text when it cannot be read."""
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def quoted_includes(path, text, include_dirs):
    """The files the text's quoted includes name, found beside the file first, then in the
    include folders; a name found in none (a system or generated header) is left out."""
    found = []
    for name in QUOTED.findall(text):
        for d in [os.path.dirname(path)] + include_dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                found.append(candidate)
                break
    return found
