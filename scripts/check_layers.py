#!/usr/bin/env python3
"""Checks that the calculator's layers call only downward, on what the
compiler built rather than on how includes are written.

The bands, from the bottom (the README's layer table says the same):
  1  kernel/ memory/ storage/ ui/ number/ data/ (and the generated tables)
  2  eval/ numeric/ graph/memory/
  3  the rest of graph/
  4  apps/
  5  shell/ tools/
An object file of one band may use the headers and the symbols of its own
band and the bands below. Two things are read from a built tree:
  - the headers each object was compiled with, as the compiler resolved them
    (ninja's dependency log): a relative, angle-bracket or macro include, or
    a header reached through another header, counts like any other;
  - the symbols each object leaves undefined (nm), each matched to the object
    that defines it: a bare declaration of a higher band's function counts.
Only seam files (*_glue.cpp) may reach up; a header, glue or not, never
carries a non-seam file past the rule. Tests, benchmarks and fuzz targets sit
above everything and are not read.

Usage: check_layers.py BUILD_DIR
"""
import os
import subprocess
import sys

BANDS = [
    (1, ("kernel/", "memory/", "storage/", "ui/", "number/", "data/", "generated/")),
    (2, ("eval/", "numeric/", "graph/memory/")),
    (3, ("graph/",)),
    (4, ("apps/",)),
    (5, ("shell/", "tools/")),
]

# The targets whose objects are checked, by their object folder in the build.
TARGET_DIRS = ("CMakeFiles/corvanta_core.dir/", "shell/CMakeFiles/", "tools/CMakeFiles/")


def band_of(path):
    """Band of a repository-relative path; 0 outside the layered folders."""
    for band, prefixes in BANDS:
        if path.startswith(prefixes):
            return band
    return 0


def is_seam(path):
    return os.path.basename(path).endswith("_glue.cpp")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    generated = os.path.join(build, "generated") + os.sep

    def repo_path(p):
        """A dependency as a repository-relative path, the generated tables
        as generated/...; None for a system header."""
        full = os.path.normpath(os.path.join(build, p))
        if full.startswith(generated):
            return "generated/" + full[len(generated):]
        if full.startswith(root + os.sep) and not full.startswith(build + os.sep):
            return os.path.relpath(full, root)
        return None

    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    objects = {}  # object path (build-relative) -> (source, [headers])
    current = None
    for line in deps.splitlines():
        if not line.startswith(" ") and ": #deps" in line:
            obj = line.split(":", 1)[0]
            current = obj if obj.startswith(TARGET_DIRS) and obj.endswith(".o") else None
            if current:
                objects[current] = [None, []]
        elif current and line.strip():
            p = repo_path(line.strip())
            if p is None:
                continue
            if objects[current][0] is None:
                objects[current][0] = p  # the first dependency is the source file
            else:
                objects[current][1].append(p)
    if not objects:
        print(f"no objects of the calculator found in {build}: build it first")
        return 2

    problems = []
    # Headers, as compiled.
    for obj, (source, headers) in sorted(objects.items()):
        own = band_of(source)
        if not own or is_seam(source):
            continue
        for h in sorted(set(headers)):
            up = band_of(h)
            if up > own:
                problems.append(f"{source}: compiled with {h} (band {up}) from band {own}")

    # Symbols: who defines each, then who refers to one of a higher band.
    defined = {}  # symbol -> band of the (strong) definition
    undefined = {}  # object -> symbols
    paths = [os.path.join(build, obj) for obj in objects if os.path.exists(os.path.join(build, obj))]
    by_path = {os.path.join(build, obj): obj for obj in objects}
    out = subprocess.run(["nm", "-g", "-A"] + paths, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        # "file.o: value type name" or "file.o:  U name"
        name_end = line.index(".o:") + 2
        obj = by_path[line[:name_end]]
        parts = line[name_end + 1:].split()
        if len(parts) == 2 and parts[0] == "U":
            undefined.setdefault(obj, []).append(parts[1])
        elif len(parts) == 3 and parts[1] in "TDBRG":
            defined.setdefault(parts[2], (band_of(objects[obj][0]), objects[obj][0]))
    for obj, syms in sorted(undefined.items()):
        source = objects[obj][0]
        own = band_of(source)
        if not own or is_seam(source):
            continue
        for s in syms:
            if s in defined and defined[s][0] > own:
                problems.append(f"{source}: uses {s} of {defined[s][1]} (band {defined[s][0]}) from band {own}")

    if problems:
        for p in problems:
            print(p)
        print("calls up the layers outside the seam files (*_glue.cpp): route them through the layer's seam")
        return 1
    print(f"layers hold ({len(objects)} objects)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
