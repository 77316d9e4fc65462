#!/usr/bin/env python3
"""Checks that every call of the storage interfaces (storage/file.h, the
file interface, and storage/fls.h, the storage memory's own) is run cut at
each of its writes by the operation table of the storage cut test
(tests/storage/fls_cut_test.cpp: the functions Operations and Optimization,
the helpers of that file they call, and what those calls run in the
library), or is listed below as a call that writes nothing, or as one the
cut test does not cover, with its reason. A call added to either header and
named nowhere fails the check with its name, so a new writing call cannot go
without its cut rows (the write-seal-settle rule, storage/fls.h).

The headers are read as the compiler reads them: comments and code a
preprocessor condition leaves out (#if 0) are not read; a declaration may
span lines, carry attributes ([[nodiscard]]), stand in an extern "C" or a
namespace block, return a type holding commas, and be named with or without
the header's prefix. In the cut test a call counts only where it runs:
comments, #if 0 blocks and statements under if (false) or if (0) do not.

Usage: check_storage_ops.py [ROOT]   (ROOT defaults to the tree holding
this script). Exit 0 when every call is placed, else 1 with one line per
fault."""
import os
import re
import sys

HEADERS = ("storage/file.h", "storage/fls.h")
HEADER = HEADERS[0]
CUT_TEST = "tests/storage/fls_cut_test.cpp"
# The functions of the cut test whose calls are the operations cut.
TABLE = ("Operations", "Optimization")
# The library read for what a call of the table runs in turn.
LIBRARY = ("storage", "apps", "ui", "memory", "kernel")

# Calls that write nothing of the storage memory's directory or files.
READS = {
    "FileClassifyPath": "classifies a path",
    "FileHandleDevice": "reads a handle's bits",
    "FileOpen": "opens a slot; writes nothing",
    "FileSeek": "moves a slot's position",
    "FileRead": "reads",
    "FileCheckCreate": "checks room and name; writes nothing",
    "FileGetInfo": "reads an entry",
    "FileGetSize": "reads a slot's size",
    "FileFindFirst": "searches",
    "FileFindNext": "searches",
    "FileFindClose": "frees a find slot",
    "FileGetFreeSpace": "counts free room",
    "FileReadWorkFile": "reads the work file",
    "FileSetHostRoot": "sets the host files' folder",
    "FileHostPath": "maps a host path",
    "FlsFreeSpace": "counts free room",
    "FlsCompactedRoom": "counts the room a compaction would leave",
}

# Writing calls the table does not run, each with why: they write in place
# and keep no old state a cut could leave whole.
NOT_CUT = {
    "FileWriteWorkFile": "writes the e-activities' work file in place over its two work sectors: a write cut part "
                         "way leaves part of its bytes, and its first write makes the file before its data; "
                         "no old state is kept to come back to",
    "FileEraseWorkArea": "erases the work sectors in place, one after the other: a cut between them leaves one "
                         "erased; no old state is kept to come back to",
}

NOT_CODE = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"?'
                      r"|(?<![A-Za-z0-9_])'(?:\\.|[^'\\\n])*'?", re.S)
IDENT = r"[A-Za-z_]\w*"
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_assert", "alignof",
            "noexcept", "catch", "operator", "requires", "new", "delete", "alignas"}


def blank(m):
    return re.sub(r"[^\n]", " ", m.group(0))


def live_code(text):
    """text as the compiler reads it: comments and strings blanked (a
    string's quotes kept), and the lines a preprocessor condition that is
    plainly false leaves out (#if 0, #if false, the #else of #if 1) blanked,
    line numbers kept. Preprocessor lines themselves are blanked too."""
    text = NOT_CODE.sub(lambda m: '""' + " " * (len(m.group(0)) - 2) if m.group(0).startswith('"') and
                        len(m.group(0)) >= 2 else blank(m), text)
    lines = text.split("\n")
    stack = []  # per open #if: (live before it, this branch live, a branch taken)
    live = True
    for k, line in enumerate(lines):
        m = re.match(r"\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)", line)
        if m:
            word, cond = m.group(1), m.group(2).strip()
            if word in ("if", "ifdef", "ifndef"):
                value = None
                if word == "if" and re.fullmatch(r"0|false|\(0\)", cond):
                    value = False
                elif word == "if" and re.fullmatch(r"1|true|\(1\)", cond):
                    value = True
                stack.append((live, value))
                live = live and value is not False
            elif word in ("elif", "else") and stack:
                outer, value = stack[-1]
                live = outer and value is not True
            elif word == "endif" and stack:
                live = stack.pop()[0]
            lines[k] = ""
            continue
        if not live or re.match(r"\s*#", line):
            lines[k] = " " * len(line)
    text = "\n".join(lines)
    # Statements under if (false) / if (0) / if constexpr (false).
    out = []
    pos = 0
    for m in re.finditer(r"\bif\s*(?:constexpr\s*)?\(\s*(?:false|0)\s*\)", text):
        if m.start() < pos:
            continue
        end = statement_end(text, m.end())
        out.append(text[pos:m.start()])
        out.append(re.sub(r"[^\n]", " ", text[m.start():end]))
        pos = end
    out.append(text[pos:])
    return "".join(out)


def statement_end(text, at):
    """The end of the statement that begins at `at` (a braced block or up to
    its semicolon)."""
    k = at
    while k < len(text) and text[k].isspace():
        k += 1
    depth = 0
    while k < len(text):
        c = text[k]
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
            if depth == 0 and c == "}":
                return k + 1
        elif c == ";" and depth == 0:
            return k + 1
        k += 1
    return k


def matching(text, at):
    """The index past the bracket that closes the one at `at`."""
    pairs = {"(": ")", "{": "}", "[": "]", "<": ">"}
    opener, closer = text[at], pairs[text[at]]
    depth = 0
    for k in range(at, len(text)):
        if text[k] == opener:
            depth += 1
        elif text[k] == closer:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(text)


def declared_calls(header_text):
    """The functions the header declares or defines at namespace scope, in
    order, whatever their name."""
    text = live_code(header_text)
    text = re.sub(r"\[\[.*?\]\]", lambda m: blank(m), text, flags=re.S)
    text = re.sub(r"__attribute__\s*\(\(.*?\)\)", lambda m: blank(m), text, flags=re.S)
    names = []
    k, start = 0, 0
    while k < len(text):
        c = text[k]
        if c == "{":
            head = text[start:k]
            if re.search(r'\b(namespace\b[^;{}]*|extern\s*""\s*)$', head.strip() + " ") or \
                    re.search(r'extern\s*""\s*$', head):
                start = k + 1
                k += 1
                continue
            declared(head, names)
            k = matching(text, k)
            # A body or a record: what follows up to ';' belongs to it.
            if not re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^{]*)?$", head):
                semi = text.find(";", k)
                k = semi + 1 if semi >= 0 else len(text)
            start = k
            continue
        if c == "}":
            start = k + 1
        elif c == ";":
            declared(text[start:k], names)
            start = k + 1
        k += 1
    return names


def declared(head, names):
    """Adds to names the function head declares (`i32 FileX(...)`,
    `std::pair<i32, i32> FileY(...)`, `inline bool F(...) noexcept`)."""
    head = " ".join(head.split())
    if not head or re.match(r"(typedef|using|struct|class|enum|union|static_assert|friend)\b", head):
        return
    head = re.sub(r"^template\s*<.*?>\s*", "", head)
    depth = 0
    for k, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            m = re.search(r"(" + IDENT + r")\s*$", head[:k])
            before = head[:m.start()].strip() if m else ""
            if m and before and m.group(1) not in KEYWORDS and "=" not in before and \
                    re.search(r"[\w>*&]$", before):
                if m.group(1) not in names:
                    names.append(m.group(1))
            return


BODY = re.compile(r"\b(" + IDENT + r")\s*\(")


def function_bodies(source):
    """Map of function name to the text of its bodies (every definition of
    that name), comments and dead code left out."""
    text = live_code(source)
    bodies = {}
    for m in BODY.finditer(text):
        if m.group(1) in KEYWORDS:
            continue
        close = matching(text, m.end() - 1)
        tail = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[^;{}()]*)?\{", text[close:])
        if not tail:
            continue
        before = text[max(0, m.start() - 120):m.start()].rstrip()
        if not re.search(r"[\w>*&]$", before) or re.search(r"\b(return|else|new|case)$", before):
            continue
        open_at = close + tail.end() - 1
        body = text[open_at:matching(text, open_at)]
        bodies.setdefault(m.group(1), []).append(body)
    return bodies


_library = {}


def library_bodies(root):
    """The function bodies of the library's sources (not the tests)."""
    if root in _library:
        return _library[root]
    bodies = _library[root] = {}
    for top in LIBRARY:
        for dirpath, _, filenames in os.walk(os.path.join(root, top)):
            for name in filenames:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                        for key, found in function_bodies(f.read()).items():
                            bodies.setdefault(key, []).extend(found)
    return bodies


def table_calls(source, library=None):
    """Identifiers called from the table's functions, following helpers of
    the same file, then the library's functions those call; None when a
    table function is missing."""
    bodies = function_bodies(source)
    if any(t not in bodies for t in TABLE):
        return None
    library = library or {}
    called, todo, done = set(), list(TABLE), set()
    while todo:
        f = todo.pop()
        if f in done:
            continue
        done.add(f)
        for body in bodies.get(f) or library.get(f, []):
            for name in BODY.findall(body):
                called.add(name)
                if (name in bodies or name in library) and name not in done:
                    todo.append(name)
    return called


def faults(root, library_root=None):
    """The faults of the tree at root; the library's bodies are read from
    library_root (root when None)."""
    out = []
    calls = {}
    for rel in HEADERS:
        with open(os.path.join(root, rel)) as f:
            for name in declared_calls(f.read()):
                calls.setdefault(name, rel)
    with open(os.path.join(root, CUT_TEST)) as f:
        run = table_calls(f.read(), library_bodies(library_root or root))
    if run is None:
        return [f"{CUT_TEST}: the operation table ({', '.join(TABLE)}) is not found"]
    for name, rel in calls.items():
        if name in run and name in NOT_CUT:
            out.append(f"{rel}: {name} is run by the cut test's table and also listed in NOT_CUT")
        elif name not in run and name not in READS and name not in NOT_CUT:
            out.append(f"{rel}: {name} is run by no row of the operation table of {CUT_TEST}: "
                       "add the rows that cut it at each write (the write-seal-settle rule, storage/fls.h), "
                       "or list it in scripts/check_storage_ops.py with its reason")
    for where, names in (("READS", READS), ("NOT_CUT", NOT_CUT)):
        for name, reason in names.items():
            if name not in calls:
                out.append(f"scripts/check_storage_ops.py: {where} entry {name} names no call of "
                           f"{' or '.join(HEADERS)}")
            elif not reason.strip():
                out.append(f"scripts/check_storage_ops.py: {where} entry {name} gives no reason")
    return out


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = faults(root)
    for line in found:
        print(line)
    if not found:
        print("every call of the storage interfaces is cut-tested or listed with its reason")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
