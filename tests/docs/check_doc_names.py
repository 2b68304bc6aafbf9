#!/usr/bin/env python3
"""Keeps a document of the repository true to the tree it describes.

Every span in backticks that names a file or folder must exist, and every
span that names a class, function, member, table or column must occur in the
tree's sources; every link to a section of the document must find its
heading. A name the code no longer has (renamed, moved, deleted) fails the
check with the line of the document that still mentions it.

  check_doc_names.py [--root DIR] [--tests-in DOC] [--expect FILE] DOC...
      check the documents (paths relative to DIR); with --tests-in, DOC must
      also name every test that the CMakeLists.txt of tests/ and fuzz/ declare;
      with --expect, the problems found must be exactly the lines of FILE
      (the fixture's proof that the check finds what it should)

What counts as what:
  - a span with white space, "=", quotes, brackets or "..." is a command or a
    snippet and is not checked;
  - a path (it holds "/" or ends in a file suffix) must exist under DIR, or
    under DIR/src (headers are named as they are included, "data/sql.h"), or,
    case-insensitively, under DIR/resources (the program folder's content) or
    DIR/docs (pictures); "*" matches as in a shell; a "<placeholder>" ends the
    part that is checked; paths in the build folder, the home folder or the
    system ("build/", "~/", "/usr/") are outside the tree and skipped. A bare
    file name ("schema.h") may lie in any folder, or be a file the program
    reads or writes ("datenbankserver.ini", "ExportPDF/"): then the sources
    name it;
  - a name ("TakeBack", "bw::losen", "PlanLinks::database", "Teams.s1",
    "readDate()", "brackwell-mkdb") must occur as a word in the sources; a
    qualified name must have all its parts in one file of the sources.

The sources are every text file of the tree except the documents themselves
(Markdown), this folder, the build folders and the fuzz corpora.
"""

import argparse
import fnmatch
import os
import re
import sys

SKIP_DIRS = {".git", "__pycache__"}
# Folders whose files are inputs, not sources: listed, never read for names.
DATA_DIRS = ("fuzz/corpus/", "fuzz/crashes/")
BINARY_SUFFIXES = (".png", ".gif", ".bmp", ".jpg", ".jpeg", ".pdf", ".xls", ".xlsx", ".docx", ".zip", ".z01",
                   ".odt", ".ttf", ".afm", ".sqlite")
FILE_SUFFIX = re.compile(r"\.(h|hpp|c|cc|cpp|py|txt|md|png|gif|bmp|jpg|ini|sh|cmake|json|html|htm|xml|pdf|"
                         r"docx|xlsx|xls|urk|qui|sqlite|log|tsv|csv)$", re.IGNORECASE)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
NAME = re.compile(r"^(?:[A-Za-z_~][A-Za-z0-9_]*)(?:(?:::|\.)[A-Za-z_~][A-Za-z0-9_]*)*(?:\(\))?$")
HYPHENATED = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.+-]*-[A-Za-z0-9_.+-]*$")
CALL = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*(?:(?:::|\.)[A-Za-z_][A-Za-z0-9_]*)*)\([^;=]*\)$")
SPAN = re.compile(r"(`+)([^`]+?)\1")
LINK = re.compile(r"\]\(#([^)]+)\)")
OUTSIDE = ("build/", "~/", "/", "http:", "https:")


TEST_DECLARATIONS = (
    (re.compile(r"brackwell_test\(\s*(\w+)"), "{}"),
    (re.compile(r"add_test\(\s*NAME\s+(\w+)"), "{}"),
    (re.compile(r"brackwell_fuzzer\(\s*(\w+)"), "fuzz_{}_replay"),
    (re.compile(r"brackwell_test_in_c_locale\(\s*(\w+)"), "{}_c_locale"),
)


def registered_tests(root):
    """The names CTest runs, as the CMakeLists.txt of tests/ and fuzz/ declare them."""
    names = []
    for top in ("tests", "fuzz"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in ("corpus", "crashes", "fixture"))
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                text = f.read()
            for pattern, shape in TEST_DECLARATIONS:
                names += [shape.format(m) for m in pattern.findall(text)]
    return names


class Tree:
    """The files of the repository and the words of its sources."""

    def __init__(self, root, documents, ignored=()):
        self.root = root
        self.paths = set()        # every file and folder, relative, with "/"
        self.lower_paths = {}     # the same in lower case -> as stored
        self.basenames = set()
        self.words = {}           # word -> indices of the source files that hold it
        self.texts = []
        self.tests = set(registered_tests(root))
        here = os.path.relpath(os.path.dirname(os.path.abspath(__file__)), root)
        skipped = {os.path.normpath(os.path.join(root, d)) for d in documents}
        skipped |= {os.path.normpath(os.path.abspath(f)) for f in ignored}
        for folder, dirs, files in os.walk(root):
            rel_folder = os.path.relpath(folder, root)
            dirs[:] = sorted(d for d in dirs
                             if d not in SKIP_DIRS and not (rel_folder == "." and d.startswith("build")))
            if rel_folder != ".":
                self.add_path(rel_folder.replace(os.sep, "/"))
            for name in files:
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                self.add_path(rel)
                self.basenames.add(name)
                if (name.lower().endswith(BINARY_SUFFIXES) or name.endswith(".md") or rel.startswith(DATA_DIRS)
                        or os.path.normpath(full) in skipped or rel.startswith(here + "/")):
                    continue
                self.add_source(full)

    def add_path(self, rel):
        self.paths.add(rel)
        self.lower_paths.setdefault(rel.lower(), rel)

    def add_source(self, full):
        try:
            with open(full, "rb") as f:
                data = f.read(4 << 20)
        except OSError:
            return
        if b"\0" in data[:4096]:
            return
        text = data.decode("utf-8", errors="replace")
        index = len(self.texts)
        self.texts.append(text)
        for word in set(WORD.findall(text)):
            self.words.setdefault(word, set()).add(index)

    def has_path(self, path):
        path = path.rstrip("/")
        if path.startswith("./"):
            path = path[2:]
        if any(ch in path for ch in "*?"):
            if "/" not in path:
                return any(fnmatch.fnmatchcase(b, path) for b in self.basenames)
            return any(fnmatch.fnmatchcase(p, path) or fnmatch.fnmatchcase(p, "src/" + path) for p in self.paths)
        if "/" not in path and path in self.basenames:
            return True
        for candidate in (path, "src/" + path):
            # A module of src/ may be named without its suffix ("app/peoplepages").
            if any(candidate + suffix in self.paths for suffix in ("", ".h", ".cpp")):
                return True
        for base in ("resources/", "docs/"):
            if (base + path).lower() in self.lower_paths:
                return True
        return False

    def mentions(self, text):
        return any(text in t for t in self.texts)

    def has_name(self, name):
        if name in self.tests:
            return True
        if name.endswith("()"):
            name = name[:-2]
        parts = [p.lstrip("~") for p in re.split(r"::|\.", name) if p]
        if parts and parts[0] == "bw":
            parts = parts[1:]
        if not parts:
            return True
        files = None
        for part in parts:
            holding = self.words.get(part)
            if not holding:
                return False
            files = set(holding) if files is None else files & holding
        return bool(files)


def classify(span):
    """'path', 'name', 'word' (hyphenated) or None (not checked), and the text to check."""
    text = span.strip()
    call = CALL.match(text)
    if call:
        # "fillMode(mode, kid)", "laden(kid, kind)": the function called.
        return "name", call.group(1)
    if not text or re.search(r"\s|=|\"|'|\[|\]|\.\.\.|…|,|\{|\}|\|", text):
        return None, text
    if text.startswith(OUTSIDE) or text.startswith("-"):
        return None, text
    if "<" in text:
        head = text.split("<", 1)[0]
        if "/" in head and head.endswith("/"):
            return "path", head
        return None, text
    if "/" in text or FILE_SUFFIX.search(text):
        if "\\" in text or ":" in text:
            return None, text
        return "path", text
    if NAME.match(text):
        if text[0].isdigit():
            return None, text
        return "name", text
    if HYPHENATED.match(text):
        return "word", text
    return None, text


def check_tests_named(tree, doc_path, shown_as):
    """Every test CTest runs is named in backticks in the section "## Tests" of the document."""
    named = set()
    in_tests = False
    with open(doc_path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_tests = line.strip() == "## Tests"
            elif in_tests:
                named |= {m.group(2).strip() for m in SPAN.finditer(line)}
    return [f"{shown_as}: the test `{name}` (declared in the tests' CMakeLists.txt) is missing from its tests table"
            for name in sorted(tree.tests) if name not in named]


def prose(lines):
    """The document's lines with its fenced code blocks blanked (line numbers kept)."""
    shown = []
    in_code = False
    for line in lines:
        if line.startswith("```"):
            in_code = not in_code
            shown.append("")
        else:
            shown.append("" if in_code else line)
    return shown


def check_document(tree, doc_path, shown_as):
    with open(doc_path, encoding="utf-8") as f:
        lines = prose(f.read().split("\n"))
    anchors = {slug(line.lstrip("#")) for line in lines if line.startswith("#")}
    text = "\n".join(lines)
    problems = []
    # A span may run over a line break of its paragraph, never over a blank line.
    for match in SPAN.finditer(text):
        if "\n\n" in match.group(0):
            continue
        number = text.count("\n", 0, match.start()) + 1
        kind, name = classify(" ".join(match.group(2).split()))
        if kind == "path" and not tree.has_path(name):
            bare = "/" not in name.rstrip("/")
            if not (bare and tree.mentions(name.rstrip("/"))):
                problems.append(f"{shown_as}:{number}: the path `{name}` is not in the tree")
        elif kind == "name" and not tree.has_name(name):
            problems.append(f"{shown_as}:{number}: the name `{name}` is not in the sources")
        elif kind == "word" and not tree.mentions(name):
            problems.append(f"{shown_as}:{number}: `{name}` is named nowhere in the tree")
    for match in LINK.finditer(text):
        if match.group(1) not in anchors:
            number = text.count("\n", 0, match.start()) + 1
            problems.append(f"{shown_as}:{number}: the link to #{match.group(1)} finds no heading")
    return sorted(problems, key=lambda p: int(p.split(":")[1]))


def slug(heading):
    """The anchor a Markdown heading gets (GitHub's rule)."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--tests-in", metavar="DOC",
                        help="the document whose tests table must name every test CTest runs")
    parser.add_argument("--expect", metavar="FILE",
                        help="pass only when the problems found are exactly the lines of FILE (a fixture)")
    parser.add_argument("documents", nargs="+")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tree = Tree(root, args.documents, [args.expect] if args.expect else [])
    problems = []
    for doc in args.documents:
        problems += check_document(tree, os.path.join(root, doc), doc)
    if args.tests_in:
        problems += check_tests_named(tree, os.path.join(root, args.tests_in), args.tests_in)
    if args.expect:
        with open(args.expect, encoding="utf-8") as f:
            expected = [line for line in f.read().split("\n") if line]
        if problems == expected:
            print(f"The check finds exactly the {len(expected)} problems the fixture holds.")
            return 0
        print("The check's findings differ from " + args.expect + ":")
        for line in expected:
            if line not in problems:
                print("  not found: " + line)
        for line in problems:
            if line not in expected:
                print("  found, not expected: " + line)
        return 1
    for problem in problems:
        print(problem)
    if problems:
        print(f"\n{len(problems)} problem(s): name things as the tree now calls them, or say what took "
              "their place.")
        return 1
    print(f"Every path and name of {', '.join(args.documents)} is in the tree.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
