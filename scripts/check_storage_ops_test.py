#!/usr/bin/env python3
"""Tests the check that every call of the storage interfaces is cut-tested
(check_storage_ops.py): the tree as it is passes it; then, in a copy of the
two interfaces and the cut test, each mistake a newcomer might make is
planted one at a time, and the check must fail naming the call."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_storage_ops as check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HEADER_ANCHOR = "i32 FileGetInfo("
TABLE_ANCHOR = "  static const std::vector<Operation> ops = {\n"


def copy_tree(work):
    for rel in check.HEADERS + (check.CUT_TEST,):
        os.makedirs(os.path.join(work, os.path.dirname(rel)), exist_ok=True)
        shutil.copy(os.path.join(ROOT, rel), os.path.join(work, rel))


def edit(work, rel, old, new):
    path = os.path.join(work, rel)
    with open(path) as f:
        text = f.read()
    assert old in text, f"{rel}: '{old.strip()}' not found"
    with open(path, "w") as f:
        f.write(text.replace(old, new, 1))


def drop_rows(work, needle):
    """Removes from the cut test's operation table each row whose text holds
    needle (a row begins at a line "      {\"" and runs to the next one)."""
    path = os.path.join(work, check.CUT_TEST)
    with open(path) as f:
        lines = f.read().split("\n")
    start = lines.index(TABLE_ANCHOR.rstrip("\n")) + 1
    end = start
    while lines[end] != "  };":
        end += 1
    rows, row = [], []
    for line in lines[start:end]:
        if line.startswith('      {"') and row:
            rows.append(row)
            row = []
        row.append(line)
    rows.append(row)
    kept = [line for r in rows if needle not in "\n".join(r) for line in r]
    assert len(kept) < end - start, f"no row holds {needle}"
    with open(path, "w") as f:
        f.write("\n".join(lines[:start] + kept + lines[end:]))


# A new writing call, a plant declaring text before a call of file.h, and
# one adding that call and the rows given to the top of the table.
TRUNCATE = "i32 FileTruncate(const u16 *path, i32 size);\n"
TRUNCATE_ROW = '{"truncate", Populate, [] { return FileTruncate(W(kRoot).data(), 0); }, "", kUnchanged},'


def declare(text):
    return lambda w: edit(w, check.HEADER, HEADER_ANCHOR, text + HEADER_ANCHOR)


def truncate_rows(rows):
    return lambda w: (declare(TRUNCATE)(w), edit(w, check.CUT_TEST, TABLE_ANCHOR, TABLE_ANCHOR + rows))


# Each plant: a name, what it does to a fresh copy, the text the fault must hold.
PLANTS = [
    ("a new writing call declared",
     lambda w: edit(w, check.HEADER, HEADER_ANCHOR, "i32 FileTruncate(const u16 *path, i32 size);\n" + HEADER_ANCHOR),
     "FileTruncate is run by no row"),
    ("a new inline writing call of another return type",
     lambda w: edit(w, check.HEADER, HEADER_ANCHOR,
                    "inline bool FileTouch(const u16 *path) { return FileSetAttribute(path, 1) == 0; }\n" + HEADER_ANCHOR),
     "FileTouch is run by no row"),
    ("a writing call called only where the storage is set up",
     lambda w: (edit(w, check.HEADER, HEADER_ANCHOR, "i32 FileTruncate(const u16 *path, i32 size);\n" + HEADER_ANCHOR),
                edit(w, check.CUT_TEST, "void Populate() {\n",
                     "void Populate() {\n  FileTruncate(W(\"\\\\\\\\fls0\\\\X\").data(), 0);\n")),
     "FileTruncate is run by no row"),
    ("a new writing call marked [[nodiscard]]", declare("[[nodiscard]] " + TRUNCATE),
     "storage/file.h: FileTruncate is run by no row"),
    ("a new writing call declared extern \"C\"", declare('extern "C" ' + TRUNCATE),
     "storage/file.h: FileTruncate is run by no row"),
    ("a new writing call in an extern \"C\" block", declare('extern "C" { ' + TRUNCATE.strip() + " }\n"),
     "storage/file.h: FileTruncate is run by no row"),
    ("a new writing call whose result type holds a comma",
     declare("std::pair<i32, i32> FileSplit(const u16 *path, i32 at);\n"), "storage/file.h: FileSplit is run by no row"),
    ("a new writing call declared over three lines", declare("i32\nFileTruncate(const u16 *path,\n             i32 size);\n"),
     "storage/file.h: FileTruncate is run by no row"),
    ("a new writing call without the File prefix", declare("i32 TruncateFile(const u16 *path, i32 size);\n"),
     "storage/file.h: TruncateFile is run by no row"),
    ("a new writing call of the storage memory",
     lambda w: edit(w, "storage/fls.h", "i32 FlsDeleteEntry(u32 n);",
                    "i32 FlsDeleteEntry(u32 n);\ni32 FlsTruncateEntry(u32 n, u32 size);"),
     "storage/fls.h: FlsTruncateEntry is run by no row"),
    ("a new writing call named only in a comment of the table", truncate_rows("      // " + TRUNCATE_ROW + "\n"),
     "FileTruncate is run by no row"),
    ("a new writing call in a row left out by #if 0", truncate_rows("#if 0\n      " + TRUNCATE_ROW + "\n#endif\n"),
     "FileTruncate is run by no row"),
    ("a new writing call under if (false) in a row",
     truncate_rows('      {"truncate", Populate, [] {\n         if (false) FileTruncate(W(kRoot).data(), 0);\n'
                   '         return 0;\n       }, "", kUnchanged},\n'),
     "FileTruncate is run by no row"),
    ("a new writing call a row runs", truncate_rows("      " + TRUNCATE_ROW + "\n"),
     None),  # run by a row: no fault
    ("the rename rows dropped from the table",
     lambda w: drop_rows(w, "return Rename("),
     "FileRename is run by no row"),
    ("the replace row dropped from the table",
     lambda w: drop_rows(w, "return FileReplace("),
     None),  # still run by the saves (SaveOver calls FileReplace): no fault
    ("the table renamed",
     lambda w: edit(w, check.CUT_TEST, "&Operations() {", "&AllOperations() {"),
     "operation table"),
]


def main():
    failures = 0
    found = check.faults(ROOT)
    if found:
        print("check-storage-ops-test: the tree as it is fails:")
        for line in found:
            print("  " + line)
        return 1
    print("the tree as it is passes")
    for name, plant, expected in PLANTS:
        with tempfile.TemporaryDirectory() as work:
            copy_tree(work)
            plant(work)
            found = check.faults(work, ROOT)
        text = "\n".join(found)
        if expected is None:
            ok = not found
        else:
            ok = expected in text
        if ok:
            print(f"plant caught: {name}" if expected else f"plant passes as it should: {name}")
        else:
            print(f"PLANT PASSED WRONGLY: {name} (expected '{expected}'), found:\n  " + text.replace("\n", "\n  "))
            failures += 1
    # Entries of the lists that name no call, or give no reason.
    for where, names in (("READS", check.READS), ("NOT_CUT", check.NOT_CUT)):
        for key, value, expected in (("FileVanished", "gone", "FileVanished names no call"),
                                     ("FileRead" if where == "READS" else "FileCommit", " ", "gives no reason")):
            saved = dict(names)
            names[key] = value
            text = "\n".join(check.faults(ROOT))
            names.clear()
            names.update(saved)
            if expected in text and where in text:
                print(f"list entry caught: {where} {key} '{value}'")
            else:
                print(f"LIST ENTRY PASSED: {where} {key} '{value}'")
                failures += 1
    # A call listed as not cut that the table does run.
    check.NOT_CUT["FileReplace"] = "planted"
    text = "\n".join(check.faults(ROOT))
    del check.NOT_CUT["FileReplace"]
    if "FileReplace is run by the cut test's table and also listed in NOT_CUT" in text:
        print("list entry caught: NOT_CUT of a call the table runs")
    else:
        print("LIST ENTRY PASSED: NOT_CUT of a call the table runs")
        failures += 1
    if failures:
        print(f"check-storage-ops-test: {failures} plant(s) passed")
        return 1
    print("check-storage-ops-test: every plant caught")
    return 0


if __name__ == "__main__":
    sys.exit(main())
