#!/usr/bin/env python3
"""Checks that every call of the file interface (storage/file.h) is run cut
at each of its writes by the operation table of the storage cut test
(tests/storage/fls_cut_test.cpp: the functions Operations and Optimization,
and the helpers of that file they call), or is listed below as a call that
writes nothing the cut test covers, with its reason. A call added to file.h
and named nowhere fails the check with its name, so a new writing call
cannot go without its cut rows (the write-seal-settle rule, storage/fls.h).

Usage: check_storage_ops.py [ROOT]   (ROOT defaults to the tree holding
this script). Exit 0 when every call is placed, else 1 with one line per
fault."""
import os
import re
import sys

HEADER = "storage/file.h"
CUT_TEST = "tests/storage/fls_cut_test.cpp"
# The functions of the cut test whose calls are the operations cut.
TABLE = ("Operations", "Optimization")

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

DECL = re.compile(r"^\s*(?:inline\s+)?(?:[A-Za-z_][\w:<>]*\s+\**)+(File[A-Z]\w*)\s*\(", re.M)


def declared_calls(header_text):
    """The File... functions declared in the header, in order."""
    seen = []
    for name in DECL.findall(header_text):
        if name not in seen:
            seen.append(name)
    return seen


def function_bodies(source):
    """Map of top-level function name to its body text, for functions whose
    definition line ends with an opening brace."""
    bodies = {}
    lines = source.split("\n")
    head = re.compile(r"^[A-Za-z_][\w:<>&*\s]*?\b([A-Za-z_]\w*)\s*\([^;{]*\)\s*(?:const\s*)?\{")
    i = 0
    while i < len(lines):
        m = head.match(lines[i])
        if not m:
            i += 1
            continue
        depth = 0
        body = []
        j = i
        while j < len(lines):
            body.append(lines[j])
            depth += lines[j].count("{") - lines[j].count("}")
            if depth <= 0:
                break
            j += 1
        bodies.setdefault(m.group(1), "\n".join(body))
        i = j + 1
    return bodies


def table_calls(source):
    """Identifiers called from the table's functions, following helpers of
    the same file; None when a table function is missing."""
    bodies = function_bodies(source)
    if any(t not in bodies for t in TABLE):
        return None
    called, todo, done = set(), list(TABLE), set()
    while todo:
        f = todo.pop()
        if f in done:
            continue
        done.add(f)
        for name in re.findall(r"\b([A-Za-z_]\w*)\s*\(", bodies[f]):
            called.add(name)
            if name in bodies and name not in done:
                todo.append(name)
    return called


def faults(root):
    out = []
    with open(os.path.join(root, HEADER)) as f:
        calls = declared_calls(f.read())
    with open(os.path.join(root, CUT_TEST)) as f:
        run = table_calls(f.read())
    if run is None:
        return [f"{CUT_TEST}: the operation table ({', '.join(TABLE)}) is not found"]
    for name in calls:
        if name in run and name in NOT_CUT:
            out.append(f"{HEADER}: {name} is run by the cut test's table and also listed in NOT_CUT")
        elif name not in run and name not in READS and name not in NOT_CUT:
            out.append(f"{HEADER}: {name} is run by no row of the operation table of {CUT_TEST}: "
                       "add the rows that cut it at each write (the write-seal-settle rule, storage/fls.h), "
                       "or list it in scripts/check_storage_ops.py with its reason")
    for where, names in (("READS", READS), ("NOT_CUT", NOT_CUT)):
        for name, reason in names.items():
            if name not in calls:
                out.append(f"scripts/check_storage_ops.py: {where} entry {name} names no call of {HEADER}")
            elif not reason.strip():
                out.append(f"scripts/check_storage_ops.py: {where} entry {name} gives no reason")
    return out


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = faults(root)
    for line in found:
        print(line)
    if not found:
        print("every call of the file interface is cut-tested or listed with its reason")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
