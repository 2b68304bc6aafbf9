#!/usr/bin/env python3
"""No file compiled with a precompiled header defines a macro before its includes.

The build loads a precompiled header of the common Qt and standard headers
before each file's own lines (cmake/pch/, brackwell_precompiled_headers in
cmake/Brackwell.cmake). A file that defines a macro before its includes
(QT_USE_QSTRINGBUILDER, QTEST_QPA_MOUSE_HANDLING) means it for those headers,
which have been read by then: the macro would quietly change nothing. CMake
compiles such files without the header, but decides so when it configures;
this check reads the build's compile_commands.json and fails on every file
that defines a macro before its first include and is still compiled with the
header, e.g. because the #define came after the last configure.

Usage: check_pch_defines.py <compile_commands.json>
"""

import json
import re
import shlex
import sys

DIRECTIVE = re.compile(r"^\s*#\s*(include|define|undef)\b\s*(\S*)")


def defined_before_includes(path):
    """The first macro the file defines or undefines before its first
    include, or None."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                match = DIRECTIVE.match(line)
                if match:
                    return None if match.group(1) == "include" else match.group(2)
    except OSError:
        return None
    return None


def uses_precompiled_header(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    return any("cmake_pch." in arg for arg in args)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with open(sys.argv[1]) as f:
        entries = json.load(f)
    found = []
    checked = 0
    for entry in entries:
        if not uses_precompiled_header(entry):
            continue
        checked += 1
        macro = defined_before_includes(entry["file"])
        if macro:
            found.append((entry["file"], macro))
    for path, macro in sorted(set(found)):
        print("%s defines %s before its includes but is compiled with the precompiled header, which has "
              "read them already; configure the build again (it leaves such files out)" % (path, macro))
    print("check_pch_defines: %d compile commands with the precompiled header, %d wrong" % (checked, len(found)))
    return 1 if found or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
