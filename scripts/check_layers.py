#!/usr/bin/env python3
"""Checks that the calculator's layers call only downward, on what the
compiler built rather than on how includes are written.

The bands, from the bottom (the README's layer table says the same):
  1  kernel/ memory/ storage/ ui/ number/ data/ (and the generated tables)
  2  eval/ numeric/ graph/memory/
  3  the rest of graph/
  4  apps/
  5  shell/ tools/
  6  tests/ bench/ fuzz/ (above everything: they may use any band, and no
     band may use them)
An object file of one band may use the headers and the symbols of its own
band and the bands below. Every object of the build is read, whatever
target or library it belongs to, and every object and static library must
be placed in a band: an object whose source lies outside these folders, or
a library holding anything but placed objects, fails the check.

Two things are read from a built tree:
  - the headers each object was compiled with, as the compiler resolved them
    (ninja's dependency log): a relative, angle-bracket or macro include, or
    a header reached through another header, counts like any other;
  - the symbols each object leaves undefined (nm: U, and the weak references
    w and v), each matched to the objects that define it (T D B R G S C and
    the weak and unique definitions W V u i). A symbol with a strong
    definition belongs to the lowest band that defines it strongly (the
    linker takes that one); one with only weak or unique definitions to the
    lowest band that defines it at all. A bare declaration, a weak function
    or a template instantiated only above counts like any other call.
A weak definition is checked against the strong ones too: a weak default
in a lower band that a higher band defines strongly is a call up made at
link time (the lower object holds the W and no U), and fails.

Every header a band below the top owns (each one any object was compiled
with) is checked on its own, whoever compiles it: it is compiled alone, as
the first object that included it was (same compiler, include paths and
defines), with its inline functions kept (-fkeep-inline-functions), so an
inline function, a member defined in its class or a lambda in an inline
variable is built even when only a higher band calls it. The headers that
object was compiled with and the symbols it leaves undefined are held to
the header's own band, as an object's are. A header that does not compile
alone (a fragment such as an X-macro list) is checked inside an includer of
its own band, so one object of its band must be compiled with it.
Only the seam files named in the README's list of seams (the table after
the line "(the layer check reads this list)") may reach up; a header, glue
or not, never carries a non-seam file past the rule.

Three things the build alone does not show are read from the sources:
  - every #include written in a file of a band below the top, under any
    condition: a lower header that includes a higher one only when a macro
    its higher includer defines is set is compiled alone without it, and
    would pass unseen;
  - links: a file of a band that is a link to a file of another band (a
    header in ui/ linked to one in apps/) fails, and a path is placed by the
    file it reaches, not by the name of the link;
  - the seam files hold nothing but forwarding (the README's rule): each
    function hands its call on in one statement (a return of calls, casts,
    a comparison or a choice between them, or a switch whose cases each
    return one), and the file keeps no state of its own; a branch, a loop,
    a local, an assignment or a variable that is not const fails.

Usage: check_layers.py BUILD_DIR [SOURCE_ROOT]
  SOURCE_ROOT (default: this repository) holds the sources and README.md.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

BANDS = [
    (1, ("kernel/", "memory/", "storage/", "ui/", "number/", "data/", "generated/")),
    (2, ("eval/", "numeric/", "graph/memory/")),
    (3, ("graph/",)),
    (4, ("apps/",)),
    (5, ("shell/", "tools/")),
    (6, ("tests/", "bench/", "fuzz/")),
]
TOP = 6

SEAM_LIST_MARK = "(the layer check reads this list)"
STRONG = set("TDBRGSC")
WEAK = set("WVui")
REFERENCE = set("Uwv")


def band_of(path):
    """Band of a source-relative path; 0 outside the layered folders."""
    for band, prefixes in BANDS:
        if path.startswith(prefixes):
            return band
    return 0


def read_symbols(paths):
    """nm of object files: path -> ([(kind, name) defined], [name undefined])."""
    found = {p: ([], []) for p in paths}
    if not paths:
        return found
    out = subprocess.run(["nm", "-g", "-A"] + paths, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        # "file.o: value type name" or "file.o:  U name"
        name_end = line.index(".o:") + 2
        path = line[:name_end]
        parts = line[name_end + 1:].split()
        if len(parts) == 2 and parts[0] in REFERENCE:
            found[path][1].append(parts[1])
        elif len(parts) == 3 and (parts[1] in STRONG or parts[1] in WEAK):
            found[path][0].append((parts[1], parts[2]))
    return found


KEEP_ONE = ("-D", "-U", "-I", "-isystem", "-iquote", "-idirafter", "-include")


def header_command(command):
    """The compiler and the flags that decide what a header means (language,
    include paths, defines, code model) out of an object's compile command."""
    args = shlex.split(command)
    if os.path.basename(args[0]) in ("ccache", "sccache"):
        args = args[1:]
    kept = [args[0]]
    i = 1
    while i < len(args):
        a = args[i]
        if a in KEEP_ONE and i + 1 < len(args):
            kept += [a, args[i + 1]]
            i += 2
            continue
        if a.startswith(KEEP_ONE) or a.startswith(("-std=", "-f", "-m", "-pthread")):
            if not a.startswith(("-fdiagnostics", "-fprofile", "-fsanitize-coverage")):
                kept.append(a)
        i += 1
    return kept


def read_seams(readme):
    """The seam files named in the README's table after the marked line."""
    seams = []
    try:
        lines = open(readme, encoding="utf-8").read().splitlines()
    except OSError:
        return None
    inside = False
    for line in lines:
        if SEAM_LIST_MARK in line:
            inside = True
            continue
        if not inside:
            continue
        if line.startswith("|"):
            m = re.match(r"\|\s*`([^`]+)`\s*\|", line)
            if m:
                seams.append(m.group(1))
        elif seams:
            break
    return seams if inside else None


INCLUDE_LINE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', re.M)
TEXT_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".h++", ".hp", ".inc", ".ipp", ".tpp", ".tcc", ".H", ".HPP",
                ".cpp", ".cc", ".cxx", ".c", ".C", ".CPP", ".c++", ".cp", ".ii")


def strip_code(text):
    """text with comments, strings and characters blanked (lines kept)."""
    pattern = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"?'
                         r"|(?<![A-Za-z0-9_])'(?:\\.|[^'\\\n])*'?", re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)) if not m.group(0).startswith('"') or
                       m.group(0).startswith('R"') else '"' + " " * (len(m.group(0)) - 2) + '"', text)


def written_includes(root, build, files, seams):
    """Problems of the #include lines written in the files of bands below
    the top (outside the seams), whatever condition they stand under: each
    that names a file of a higher band."""
    problems = []
    generated = os.path.join(build, "generated")
    for rel in sorted(files):
        own = band_of(rel)
        if not own or own == TOP or rel in seams:
            continue
        path = os.path.join(root, rel)
        try:
            text = open(path, encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        for m in INCLUDE_LINE.finditer(text):
            for base in (os.path.dirname(path), root, generated):
                target = os.path.join(base, m.group(1))
                if os.path.isfile(target):
                    break
            else:
                continue
            real = os.path.realpath(target)
            if real.startswith(os.path.realpath(generated) + os.sep):
                continue
            if not real.startswith(os.path.realpath(root) + os.sep):
                continue
            named = os.path.relpath(real, os.path.realpath(root))
            up = band_of(named)
            if up > own:
                line = text.count("\n", 0, m.start()) + 1
                problems.append(f"{rel}:{line}: includes {named} (band {up}) from band {own} "
                                "(written in the file: an include a macro leaves out here is taken for "
                                "another includer)")
    return problems


def links(root, files):
    """Problems of the files that are links into another band or out of
    the tree: a file lies in its own folder's band."""
    problems = []
    top = os.path.realpath(root)
    for rel in sorted(files):
        path = os.path.join(root, rel)
        real = os.path.realpath(path)
        if real == os.path.abspath(path) or not band_of(rel):
            continue
        if not real.startswith(top + os.sep):
            problems.append(f"{rel}: a link to {real}, outside the tree: put the file itself in its band")
            continue
        target = os.path.relpath(real, top)
        if band_of(target) != band_of(rel):
            problems.append(f"{rel}: a link to {target} (band {band_of(target) or 'none'}) from band "
                            f"{band_of(rel)}: a file of a band is its own, not a link into another")
    return problems


def seam_logic(root, seam):
    """Problems of a seam file that holds more than forwarding: a function
    whose body is more than one statement handing the call on, and state
    kept at file scope."""
    try:
        raw = open(os.path.join(root, seam), encoding="utf-8", errors="replace").read()
    except OSError:
        return []
    text = strip_code(raw)
    # Preprocessor lines (an X-macro's #define included) are not statements.
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.M)
    problems = []

    def fault(at, what):
        line = text.count("\n", 0, at) + 1
        problems.append(f"{seam}:{line}: {what}: a seam file only hands each call on to the layer above "
                        "(the README's list of seams); put the logic in the layer that owns it")

    def block_end(at):
        depth = 0
        for k in range(at, len(text)):
            if text[k] == "{":
                depth += 1
            elif text[k] == "}":
                depth -= 1
                if depth == 0:
                    return k
        return len(text) - 1

    assign = re.compile(r"(?<![=!<>])=(?!=)|\+\+|--|[-+*/%&|^]=|<<=|>>=")
    banned = re.compile(r"\b(if|else|for|while|do|goto|static|try|throw|new|delete|asm)\b")

    def statements(body, at):
        """The statements of a block's inside (a switch's or a function's)."""
        out, start, depth = [], 0, 0
        for k, c in enumerate(body):
            if c in "({[":
                depth += 1
            elif c in ")}]":
                depth -= 1
            elif c == ";" and depth == 0:
                piece = body[start:k]
                out.append((at + start + len(piece) - len(piece.lstrip()), piece.strip()))
                start = k + 1
        piece = body[start:]
        if piece.strip():
            out.append((at + start + len(piece) - len(piece.lstrip()), piece.strip()))
        return out

    def check_body(open_at, close_at):
        body = text[open_at + 1:close_at]
        m = banned.search(body)
        if m:
            fault(open_at + 1 + m.start(), f"'{m.group(1)}' in a seam function")
            return
        m = assign.search(body)
        if m:
            fault(open_at + 1 + m.start(), "an assignment in a seam function")
            return
        inner = body.strip()
        sw = re.match(r"switch\s*\(", inner)
        if sw:
            start = open_at + 1 + body.index(inner)
            brace = text.index("{", start)
            end = block_end(brace)
            if text[end + 1:close_at].strip():
                fault(end + 1, "more than one statement in a seam function")
                return
            # Labels go, and an X-macro's list of cases (ROWS(CASE)) stands
            # for the returns its #define writes.
            cases = re.sub(r"\b(?:case\s+[^:;]+|default)\s*:(?!:)", " ", text[brace + 1:end])
            cases = re.sub(r"\b[A-Z][A-Z0-9_]+\s*\([A-Za-z0-9_\s,]*\)", lambda x: " " * len(x.group(0)), cases)
            for at, st in statements(cases, brace + 1):
                if not st.startswith("return"):
                    fault(at, "a switch case that does more than return a call")
                    return
            return
        found = statements(body, open_at + 1)
        if len(found) > 1:
            fault(found[1][0], "more than one statement in a seam function")

    depth, start, k = 0, 0, 0
    while k < len(text):
        c = text[k]
        if c == "{":
            head = text[start:k].strip()
            if re.search(r"\bnamespace\b[^;{}]*$", head) or re.search(r'\bextern\s*"?[^;{}]*$', head):
                start = k + 1
                k += 1
                continue
            end = block_end(k)
            if re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^;{}]*)?$", head) and "=" not in head.split("(")[0]:
                check_body(k, end)
                start = end + 1
            k = end + 1
            continue
        if c == "}":
            start = k + 1
        elif c == ";":
            st = text[start:k].strip()
            if st and not re.match(r"(using|typedef|struct|enum|class|namespace|extern|template|friend)\b", st) \
                    and not re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?$", st) \
                    and not re.search(r"\b(const|constexpr|constinit)\b", st):
                fault(start + (len(text[start:k]) - len(text[start:k].lstrip())), "a variable that is not const "
                      "(state kept in a seam file)")
            start = k + 1
        k += 1
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    here = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else here
    generated = os.path.join(build, "generated") + os.sep
    real_root = os.path.realpath(root)

    seams = read_seams(os.path.join(root, "README.md"))
    if seams is None:
        print(f"no list of seams in {root}/README.md (a table after a line with '{SEAM_LIST_MARK}')")
        return 2
    problems = []
    for s in seams:
        if not os.path.isfile(os.path.join(root, s)):
            problems.append(f"README lists the seam {s}, which does not exist")
        elif not band_of(s) or band_of(s) == TOP:
            problems.append(f"README lists the seam {s} outside the layered folders")
    seams = set(seams)
    for s in sorted(seams):
        problems += seam_logic(root, s)

    def repo_path(p):
        """A dependency as a source-relative path, the generated tables as
        generated/...; None for a header of the system or the compiler."""
        full = os.path.normpath(os.path.join(build, p))
        if full.startswith(generated):
            return "generated/" + full[len(generated):]
        if full.startswith(root + os.sep) and not full.startswith(build + os.sep):
            # A link is placed by the file it reaches (links() names it).
            real = os.path.realpath(full)
            if real != full and real.startswith(real_root + os.sep):
                return os.path.relpath(real, real_root)
            return os.path.relpath(full, root)
        return None

    def ninja(*args):
        return subprocess.run(["ninja", "-C", build] + list(args), capture_output=True, text=True,
                              check=True).stdout

    deps = ninja("-t", "deps")
    objects = {}  # object path (build-relative) -> [source, [headers]]
    current = None
    first = False
    for line in deps.splitlines():
        if not line.startswith(" ") and ": #deps" in line:
            obj = line.split(":", 1)[0]
            current = obj if obj.endswith(".o") else None
            if current:
                objects[current] = [None, []]
                first = True
        elif current and line.strip():
            p = repo_path(line.strip())
            if first:
                first = False
                # The first dependency is the source file; one that lies
                # nowhere in the tree (or in the build folder beside the
                # generated tables) has no band.
                objects[current][0] = p if p else "?" + line.strip()
            elif p is not None:
                objects[current][1].append(p)
    if not objects:
        print(f"no objects found in {build}: build it first")
        return 2

    # Every object and static library the build makes must be placed.
    targets = ninja("-t", "targets", "all")
    libraries = []
    for line in targets.splitlines():
        name, _, rule = line.partition(": ")
        if name.endswith(".o") and name not in objects:
            problems.append(f"{name}: an object of the build with no dependency record (not built?): "
                            "cannot place it in a band")
        elif name.endswith(".a") and rule.strip() != "phony":
            libraries.append(name)
    for obj, (source, _) in sorted(objects.items()):
        if not band_of(source):
            problems.append(f"{obj}: built from {source.lstrip('?')}, which lies in no band: "
                            "add its folder to the layer table")
    for lib in libraries:
        query = ninja("-t", "query", lib)
        inputs = []
        section = None
        for line in query.splitlines():
            s = line.strip()
            if s.startswith("input:"):
                section = "in"
            elif s.startswith("outputs:"):
                section = "out"
            elif section == "in" and s and not s.startswith("|"):
                inputs.append(s)  # "|" and "||" lines are dependencies, not members
        for i in inputs:
            if i not in objects or not band_of(objects[i][0]):
                problems.append(f"{lib}: holds {i}, which cannot be placed in a band")

    def reaches_up(source):
        own = band_of(source)
        return own and own != TOP and source not in seams

    def headers_up(source, own, headers, verb):
        for h in sorted(set(headers)):
            up = band_of(h)
            if up > own:
                problems.append(f"{source}: {verb} {h} (band {up}) from band {own}")
            elif not up:
                problems.append(f"{source}: {verb} {h}, which lies in no band")

    # Headers, as compiled.
    for obj, (source, headers) in sorted(objects.items()):
        if reaches_up(source):
            headers_up(source, band_of(source), headers, "compiled with")

    # Symbols: who defines each, then who refers to one of a higher band.
    strong = {}  # symbol -> (band, source) of its lowest strong definition
    weak = {}  # symbol -> (band, source) of its lowest weak or unique one
    weak_all = {}  # symbol -> every (band, source) defining it weakly
    top_strong = {}  # symbol -> (band, source) of its highest strong definition
    by_path = {os.path.join(build, obj): obj for obj in objects}
    symbols = read_symbols([p for p in by_path if os.path.exists(p)])
    for path, (defined, _) in symbols.items():
        source = objects[by_path[path]][0]
        where = (band_of(source) or TOP + 1, source)
        for kind, name in defined:
            if kind in STRONG:
                if name not in strong or where < strong[name]:
                    strong[name] = where
                if name not in top_strong or where > top_strong[name]:
                    top_strong[name] = where
            else:
                if name not in weak or where < weak[name]:
                    weak[name] = where
                weak_all.setdefault(name, set()).add(where)

    def uses_up(source, own, syms):
        for s in syms:
            where = strong.get(s) or weak.get(s)
            if where and where[0] > own:
                band = f"band {where[0]}" if where[0] <= TOP else "no band"
                problems.append(f"{source}: uses {s} of {where[1].lstrip('?')} ({band}) from band {own}")

    for path, (_, syms) in sorted(symbols.items()):
        source = objects[by_path[path]][0]
        if reaches_up(source):
            uses_up(source, band_of(source), syms)

    # A weak default overridden by a strong definition above it: the lower
    # band's callers bind to the higher band's code when the program links.
    for name, defs in sorted(weak_all.items()):
        if name not in top_strong:
            continue
        over_band, over = top_strong[name]
        for band, source in sorted(defs):
            if reaches_up(source) and over_band > band:
                where = f"band {over_band}" if over_band <= TOP else "no band"
                problems.append(f"{source}: its weak {name} is overridden by {over.lstrip('?')} ({where}) "
                                f"from band {band}")

    # What the sources say beside the build: includes under any condition,
    # and links. Every file of a layered folder is read, built or not.
    written = set()
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir != "." and (os.path.realpath(dirpath).startswith(os.path.realpath(build)) or
                               rel_dir.split(os.sep)[0] in (".git", "build") or "CMakeCache.txt" in filenames):
            dirnames[:] = []
            continue
        for name in filenames:
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if band_of(rel) and name.endswith(TEXT_ENDINGS):
                written.add(rel)
    for _, (source, headers) in objects.items():
        written.update(h for h in [source] + headers if h and not h.startswith(("?", "generated/")))
    problems += written_includes(root, build, written, seams)
    problems += links(root, written)

    # Every header a lower band owns, compiled alone as its first includer was.
    owners = {}  # header -> first object compiled with it
    for obj, (_, headers) in sorted(objects.items()):
        for h in headers:
            owners.setdefault(h, obj)
    checked = sorted(h for h in owners if reaches_up(h))
    commands = {}
    for entry in json.loads(ninja("-t", "compdb")):
        out_path = entry.get("output")
        if out_path in objects:
            commands[out_path] = entry
    with tempfile.TemporaryDirectory(prefix="check_layers_") as tmp:
        def compile_alone(index, header):
            entry = commands.get(owners[header])
            if entry is None:
                return header, f"no compile command for {owners[header]}", None, None
            full = os.path.join(generated, header[len("generated/"):]) if header.startswith(
                "generated/") else os.path.join(root, header)
            src = os.path.join(tmp, f"h{index}.cpp")
            obj = os.path.join(tmp, f"h{index}.o")
            dep = os.path.join(tmp, f"h{index}.d")
            with open(src, "w", encoding="utf-8") as f:
                f.write(f'#include "{full}"\n')
            command = header_command(entry["command"]) + [
                "-O0", "-w", "-fkeep-inline-functions", "-c", src, "-o", obj, "-MD", "-MF", dep]
            run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
            if run.returncode:
                first = next((l for l in run.stderr.splitlines() if "error" in l), run.stderr.strip())
                return header, f"does not compile alone: {first}", None, None
            words = open(dep, encoding="utf-8").read().replace("\\\n", " ").split()
            included = [repo_path(os.path.join(entry["directory"], w)) for w in words[2:]]
            return header, None, [i for i in included if i and i != header], obj

        jobs = min(4, os.cpu_count() or 1)
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(lambda a: compile_alone(*a), enumerate(checked)))
        header_objects = {}
        for header, failed, included, obj in results:
            own = band_of(header)
            if failed:
                # A fragment (an X-macro list) compiles only inside its
                # includer; an includer of its own band is checked as an
                # object of that band, with the fragment's text in it.
                includers = {objects[o][0] for o, (_, hs) in objects.items() if header in hs}
                if not any(band_of(i) == own for i in includers):
                    problems.append(f"{header}: {failed}; compiled only in {', '.join(sorted(includers))}, "
                                    f"none of band {own}, so it cannot be checked")
                continue
            headers_up(header, own, included, "includes")
            header_objects[obj] = header
        for path, (_, syms) in sorted(read_symbols(list(header_objects)).items()):
            header = header_objects[path]
            uses_up(header, band_of(header), syms)

    if problems:
        for p in problems:
            print(p)
        print("layers broken: calls up the layers outside the seam files listed in the README, "
              "or objects the check cannot place")
        return 1
    print(f"layers hold ({len(objects)} objects, {len(checked)} headers alone, {len(libraries)} libraries, "
          f"{len(seams)} seams)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
