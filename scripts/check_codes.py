#!/usr/bin/env python3
"""Finds error codes and message ids written as bare numbers where they are
handed to a helper: every code has its name in ui/errcode.h and every
message id in data/msg_ids.h, and a call such as ValMakeError(4) or
TextPrintMessage(694, 1, 2) should say which one it means, as should a
function that returns a code (`return kErrMemory;`, not `return 4;`).

A parameter of type CalcErrorCode (the error box's) is left to the
compiler: a code of that type is made from a number only in ui/errcode.h
(its names), or by ErrCodeOf, so ErrBox(4), ErrBox(2 * 2),
ErrBox(kOtherConstant), CalcErrorCode(4) or kErrMa + 1 do not compile. What
the type cannot say is read here:
  - a CalcErrorCode built from a number anywhere but ui/errcode.h
    (CalcErrorCode(4), ::CalcErrorCode(4), E(4) through an alias,
    static_cast<CalcErrorCode>(e), CalcErrorCode c{4}), for a compiler or a
    cast that lets one through: only a name of ui/errcode.h passes, not a
    local constant named like one (kErrStray);
  - the one conversion ErrCodeOf(code) is a helper like the others, and
    its argument is also bare when it is a constant of any header (but the
    tables of names), and wrong when it is arithmetic (ErrCodeOf(e + 1));
  - an error code compared with a bare number: a call of a function that
    returns one, or a local stored from such a call, against a number a
    code of ui/errcode.h has (ValErrorCode(v) == 4, case 4: of a switch
    over one);
  - and the helpers that still take a code or message id as a plain
    integer.

The helpers are found in the sources themselves, so a new one is checked
without being listed here:
  - by its name and its parameters' names: a function whose name holds Err,
    Error or Fail takes an error code in a parameter named code, err, error,
    e, err_code or error_code (ErrBox(code), ProgFail(run, code),
    SetErrorBytes(x, code)); one whose name holds Msg or Message takes a
    message id in a parameter named id, ids, msg, msg_id, first_msg or
    message (MsgText(id, dst), ErrBoxMessages(first_msg)); and a parameter
    named msg, msg_... or ..._msg is a message id in any function
    (BrowseFiles(title_msg, ...));
  - by what it does: a function that hands one of its parameters on to a
    helper's code or message place (the parameter itself, an element of it,
    the variable of a range-for over it, alone or in a braced list) takes a
    code or message id there too (TextPrintMessageRow(id, row) calling
    MsgText(id, text), LinkDrawLines(ids) calling MsgText(ids[r], ...)).
A function declared in a header serves every file; one a .cpp file declares
or defines itself (a file-local Line(what, row)) stands for that file alone.
HELPERS below may add a parameter to every function of a name when neither
its name nor its calls say it takes a code or message id: an entry only adds
to what is found, and the check fails on an entry that names a function no
source declares, a parameter a declaration of it does not have, a kind other
than "error code" or "message id", or one the check finds by itself.

At each call of a helper, the argument in a code's or message id's place
fails the check when, with casts and parentheses taken off, it is an integer
literal, a conditional with a literal branch, a sum or difference that
starts from a literal (507 + i), a constant of the same file holding one
(`constexpr u32 kFull = 4;`), or a braced list or a table of the same file
holding one: an array the argument names or indexes (`k[] = {...}`,
`k[3]{...}`, `std::array<u8, 3> k{...}`), or a field of a table of structs
(`kRows[i].code`, `row.code` in a range-for over kRows, rows written in
order or with designated fields).
Zero and negative numbers pass: 0 is "no error" to every helper that takes
a code, and 0 or -1 marks a row left empty in a table of message rows.

Codes returned are read too. A function returns an error code when its
result is an integer and its name holds Err, Error or Fail, it returns a
code by its name somewhere (`return kErrMa;`), its result is handed to a
helper's code place (ErrBox(Load())) or stored in a variable named err,
error, err_code or error_code (`*err = Load();`), or a function that
returns a code returns its result (`return Load();`, or `e = Load(); ...
return e;`). Each of its returns, and each number stored in a local it
returns, fails when it is bare as above and names a code of ui/errcode.h;
1 passes there (it is "done" to the interpreter's steps), and a function
that returns a number no code has (a store code, an item-interface code, a
marker such as 0xFFFF) returns codes of another kind and is not read.
Comments and strings are not read. Not seen: numbers reaching a helper
through a structure's field that is not a table of the same file.
ALLOWED lists bare codes that are printed without failing: each entry names
a file of the sources, and in it each finding (the text after "file:line: ",
so a number added later in the file is seen) with the reason it stays. An
entry for a file that does not exist, without a reason, or allowing nothing
found fails the check.

Usage: check_codes.py [SOURCE_ROOT]
  Reads every file the build compiles or includes under SOURCE_ROOT
  (default: this repository): the endings cmake/Corvanta.cmake lists, and
  any file such a file includes by a quoted name, except under tests/,
  build/ and folders holding a CMakeCache.txt; prints each bare number found
  with its file and line and exits 1 when there is one.
"""
import os
import re
import sys

# Parameters the rules above do not find: function name -> {argument index:
# kind}, the kind "error code" or "message id". Each entry adds its parameter
# to every function of that name, beside what is found; none is needed today.
HELPERS: dict = {}
KINDS = ("error code", "message id")

# Bare codes listed but not failing the check: file -> {finding: reason}, a
# finding as printed after "file:line: " ("ErrBox(...) takes a bare error
# code: 4"); an entry leaves this list once its code is named.
ALLOWED: dict = {}

ERROR_NAME = re.compile(r"Err|Error|Fail")
ERROR_PARAMS = {"code", "err", "error", "e", "err_code", "error_code"}
MESSAGE_NAME = re.compile(r"Msg|Message")
MESSAGE_PARAMS = {"id", "ids", "msg", "msg_id", "first_msg", "message"}
# A parameter named so is a message id whatever its function is called.
MESSAGE_PARAM = re.compile(r"^(msg|msg_\w+|\w+_msg)$")

SKIP_DIRS = {"tests", ".git", "build"}
# The type of an error code, and the one file that may make one from a number.
CODE_TYPE = "CalcErrorCode"
CODE_TABLE = os.path.join("ui", "errcode.h")
LITERAL = re.compile(r"^[+-]?(0[xX][0-9A-Fa-f']+|0[bB][01']+|[0-9][0-9']*)[uUlL]*$")
IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
DECL = re.compile(r"\b(" + IDENT + r")\s*\(")
BRACE = re.compile(r"[{}]")
PUNCT = re.compile(r"[()\[\]{},]")
QUALIFIERS = {"const", "volatile", "struct", "enum"}
BUILTIN_TYPES = {"unsigned", "signed", "int", "char", "short", "long", "bool", "float", "double", "void"}


NOT_CODE = re.compile(
    r"//[^\n]*"                                   # a line comment
    r"|/\*.*?(?:\*/|\Z)"                          # a block comment
    r'|R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"'      # a raw string
    r'|"(?:\\.|[^"\\\n])*"?'                       # a string
    r"|(?<![A-Za-z0-9_])'(?:\\.|[^'\\\n])*'?",      # a character
    re.S)


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked
    (newlines kept, so line numbers stay)."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def split_args(text, open_at):
    """The arguments of the call whose '(' is at open_at, and the index past
    its ')'; None when the parentheses do not close."""
    depth = 0
    args, start = [], open_at + 1
    for m in PUNCT.finditer(text, open_at):
        c = m.group(0)
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:m.start()])
                return args, m.end()
        elif depth == 1:
            args.append(text[start:m.start()])
            start = m.end()
    return None


def strip_outer(expr):
    """expr without surrounding parentheses and casts."""
    expr = expr.strip()
    while True:
        m = re.match(r"^(static_cast|reinterpret_cast)\s*<[^<>]*>\s*\((.*)\)$", expr, re.S)
        if m:
            expr = m.group(2).strip()
            continue
        m = re.match(r"^\(\s*(?:const\s+)?(?:unsigned\s+|signed\s+)?" + IDENT + r"\s*\)\s*(.+)$", expr, re.S)
        if m and not re.match(r"^[+\-*/%&|^<>=?:]", m.group(1)):
            expr = m.group(1).strip()
            continue
        m = re.match(r"^(u8|u16|u32|u64|i8|i16|i32|i64|int|unsigned)\s*(?:\((.*)\)|\{(.*)\})$", expr, re.S)
        if m:
            expr = (m.group(2) if m.group(2) is not None else m.group(3)).strip()
            continue
        if expr.startswith("(") and expr.endswith(")"):
            depth = 0
            for k, c in enumerate(expr):
                depth += c == "("
                depth -= c == ")"
                if depth == 0 and k < len(expr) - 1:
                    break
            else:
                expr = expr[1:-1].strip()
                continue
        return expr


def top_level(expr):
    """(index, character) of expr outside any bracket."""
    depth = 0
    for k, c in enumerate(expr):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0:
            yield k, c


def branches(expr):
    """The two branches of a conditional `c ? a : b`, or None."""
    question, nested = None, 0
    for k, c in top_level(expr):
        if c == "?":
            if question is None:
                question = k
            else:
                nested += 1
        elif c == ":" and question is not None and "::" not in expr[k - 1:k + 2]:
            if nested == 0:
                return expr[question + 1:k], expr[k + 1:]
            nested -= 1
    return None


def first_term(expr):
    """expr up to its first binary + or - outside brackets (all of it when
    there is none)."""
    for k, c in top_level(expr):
        if c not in "+-" or not expr[:k].strip() or expr[k - 1] in "+-eE" or expr[k + 1:k + 2] == c:
            continue
        return expr[:k]
    return expr


TABLE = re.compile(r"\b(" + IDENT + r")\s*\[[^\]]*\]\s*=?\s*\{"
                   r"|\bstd::array\s*<[^;{}()]*>\s*(" + IDENT + r")\s*=?\s*\{")
ROW_TYPE = re.compile(r"(" + IDENT + r")\s*$")
STRUCT = re.compile(r"\bstruct\s+(" + IDENT + r")\s*\{([^{}]*)\}")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(" + IDENT + r")[ \t]+([^\n]+)$", re.M)
ENUM = re.compile(r"\benum\b[^;{}()]*\{([^{}]*)\}")
CONSTANT = re.compile(r"\b(?:const|constexpr)\b[^;=(){}\[\]]*?\b(" + IDENT + r")\s*(?:=\s*([^;{}]+?)|\{([^;{}]*)\})\s*;")
RANGE_FOR = re.compile(r"for\s*\([^;:()]*?\b(" + IDENT + r")\s*:\s*(" + IDENT + r")\s*\)")
_tables = {}


def unwrap(elements):
    """std::array's extra braces: {{a, b}} holds a and b."""
    while len(elements) == 1 and strip_outer(elements[0]).startswith("{"):
        elements = split_args(strip_outer(elements[0]), 0)[0]
    return elements


def tables_of(text):
    """The tables of a text (`constexpr i32 kRows[] = {...}`, `k[3]{...}`,
    `std::array<u8, 3> k{...}`): name -> (row type or None, their elements,
    every table of that name); the variables of range-fors over a name:
    variable -> name; the fields of the structs: struct -> field names; and
    the scalar constants: name -> value."""
    key = id(text)
    if key not in _tables:
        tables, loops, structs, constants = {}, {}, {}, {}
        for m in TABLE.finditer(text):
            got = split_args(text, m.end() - 1)
            if got is None:
                continue
            name = m.group(1) or m.group(2)
            row = ROW_TYPE.search(text[max(0, m.start() - 80):m.start()])
            entry = tables.setdefault(name, [row.group(1) if row else None, []])
            entry[1].extend(unwrap(got[0]) if m.group(2) else got[0])
        for m in RANGE_FOR.finditer(text):
            loops.setdefault(m.group(1), m.group(2))
        for m in STRUCT.finditer(text):
            fields = []
            for decl in m.group(2).split(";"):
                decl = re.sub(r"\[[^\]]*\]|=[^,]*|\{[^}]*\}", "", decl)
                parts = decl.split(",")
                for k, part in enumerate(parts):
                    words = re.findall(IDENT, part)
                    if words and (k or len(words) >= 2):
                        fields.append(words[-1])
            structs[m.group(1)] = fields
        for m in CONSTANT.finditer(text):
            constants.setdefault(m.group(1), m.group(2) if m.group(2) is not None else m.group(3))
        for m in DEFINE.finditer(text):
            constants.setdefault(m.group(1), m.group(2).strip())
        for m in ENUM.finditer(text):
            for e in m.group(1).split(","):
                name, eq, value = e.partition("=")
                if eq and re.fullmatch(r"\s*" + IDENT + r"\s*", name):
                    constants.setdefault(name.strip(), value.strip())
        _tables[key] = (text, tables, loops, structs, constants)
    return _tables[key][1:]


def table_of(name, text, field=None):
    """The elements of the tables called name in text, through the
    variable of a range-for over one; with a field, that field of each
    row of a table of structs. None when there is no such table."""
    tables, loops, structs, _ = tables_of(text)
    entry = tables.get(loops.get(name, name))
    if entry is None:
        return None
    row_type, elements = entry
    if field is None:
        return [e for e in elements if not strip_outer(e).startswith("{")]
    fields = structs.get(row_type, [])
    found = []
    for e in elements:
        e = strip_outer(e)
        if not e.startswith("{"):
            continue
        values = split_args(e, 0)[0]
        named = [v for v in values if re.match(r"^\s*\." + field + r"\s*=", v)]
        if named:
            found.append(named[0].split("=", 1)[1])
        elif field in fields and fields.index(field) < len(values) and not any(
                v.strip().startswith(".") for v in values):
            found.append(values[fields.index(field)])
    return found


# Calls that give back one of their arguments.
PICKS = re.compile(r"^(?:std\s*::\s*)?(max|min|clamp)\s*(?:<[^<>]*>)?\s*\(")
ARITHMETIC = re.compile(r"^[\s()+\-*/%<>&|^~]*$")


def stores(name, body):
    """The assignments to the variable `name` in body (`e = 4;`, `u32 e =
    F();`): matches whose group 1 is the value stored."""
    return re.finditer(r"(?<![A-Za-z0-9_.>])" + re.escape(name) + r"\s*=(?!=)\s*([^;]+);", body)


def local_values(name, text, at):
    """What the function around offset `at` of text stores in the local
    `name` before `at` (`int c = 4;`, `c = 4;`, `int c{4};`)."""
    body_start = None
    depth, k = 0, at
    # The outermost brace open at `at`: the function's body.
    while k > 0:
        k -= 1
        c = text[k]
        if c == "}":
            depth += 1
        elif c == "{":
            if depth > 0:
                depth -= 1
            elif re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^;{}()]*)?$", text[max(0, k - 200):k]):
                body_start = k
    if body_start is None:
        return []
    body = text[body_start:at]
    values = [a.group(1) for a in stores(name, body)]
    values += [a.group(1) for a in re.finditer(r"\b" + IDENT + r"[\s*&]+" + name + r"\s*\{([^{};]*)\}\s*;", body)]
    return values


# The constants of the headers (name -> value), but those of the tables of
# names (ui/errcode.h, data/msg_ids.h), read for the argument of ErrCodeOf:
# a header's `constexpr u8 kFull = 4;` made a CalcErrorCode is as bare as the
# 4. (Other helpers take codes of their own kinds, which headers name.) Set
# by bare_numbers: {"names": {...}, "on": True while ErrCodeOf's argument is
# read}.
NAME_TABLES = {CODE_TABLE, os.path.join("data", "msg_ids.h")}
_shared_constants: dict = {}


def shared_constants(texts):
    """The scalar constants, #defines and enumerators of the headers of
    texts, but those of NAME_TABLES."""
    shared = {}
    for rel, text in sorted(texts.items()):
        if is_header(rel) and rel not in NAME_TABLES:
            for name, value in tables_of(text)[3].items():
                shared.setdefault(name, value)
    return shared


def is_bare(expr, text="", depth=0, floor=0, known=None, at=None):
    """True when expr, as the code or message argument, is a bare number: a
    literal, a conditional, sum or product built on one, a braced list
    holding one, a table or constant of the same file (constexpr, #define
    or an enumerator) holding one, a local the function stored one in, or
    std::max/min/clamp of one."""
    expr = strip_outer(expr)
    if not expr:
        return False
    if expr.startswith("{") and expr.endswith("}"):
        return any(is_bare(a, floor=floor, known=known) for a in split_args(expr, 0)[0])
    m = re.match(r"^(" + IDENT + r")(\s*\[[^\]]*\])?(?:\s*\.\s*(" + IDENT + r"))?$", expr)
    if m and text:
        table = table_of(m.group(1), text, m.group(3))
        if table is not None:
            return any(is_bare(a, floor=floor, known=known) for a in table)
        if m.group(2) or m.group(3) or depth >= 8:
            return False
        constant = tables_of(text)[3].get(m.group(1))
        if constant is None and _shared_constants.get("on"):
            constant = _shared_constants["names"].get(m.group(1))
        if constant is not None:
            return is_bare(constant, text, depth + 1, floor, known)
        if at is not None:
            return any(is_bare(v, text, depth + 1, floor, known) for v in local_values(m.group(1), text, at))
        return False
    if LITERAL.match(expr):
        value = int(expr.rstrip("uUlL").replace("'", ""), 0)
        return value > floor and (known is None or value in known)
    either = branches(expr)
    if either:
        return (is_bare(either[0], text, depth, floor, known, at) or
                is_bare(either[1], text, depth, floor, known, at))
    pick = PICKS.match(expr)
    if pick:
        got = split_args(expr, pick.end() - 1)
        if got is not None and got[1] == len(expr):
            return any(is_bare(a, text, depth + 1, floor, known, at) for a in got[0])
    # Literals and operators alone (2 * 2, 1 << 2): a number written out.
    words = re.split(r"[\s()+\-*/%<>&|^~]+", expr)
    if all(not w or LITERAL.match(w) for w in words) and ARITHMETIC.match(re.sub(r"[0-9A-Za-z']+", "", expr)):
        return any(w and int(w.rstrip("uUlL").replace("'", ""), 0) > floor for w in words)
    term = first_term(expr)
    return term != expr and bool(LITERAL.match(strip_outer(term)))


ENDINGS_FILE = os.path.join("cmake", "Corvanta.cmake")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def build_endings(root):
    """The endings of the files the build compiles and of those it
    includes, as the configuration lists them (CORVANTA_SOURCE_ENDINGS and
    CORVANTA_HEADER_ENDINGS of cmake/Corvanta.cmake): (sources, headers). A
    tree without that file reads the usual C++ endings."""
    found = {"SOURCE": set(), "HEADER": set()}
    try:
        with open(os.path.join(root, ENDINGS_FILE), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        text = ""
    for m in re.finditer(r"set\(CORVANTA_(SOURCE|HEADER)_ENDINGS\s+([^)]*)\)", text):
        found[m.group(1)].update("." + e for e in m.group(2).split())
    return (found["SOURCE"] or {".cpp", ".cc", ".cxx", ".ii"},
            found["HEADER"] or {".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".tpp"})


def source_files(root):
    """Every file of the tree the build compiles or includes: the sources
    and headers of the configuration's endings (case as written), then any
    file one of them includes by a quoted name, whatever its ending
    (`#include "apps/calc/rows.def"`)."""
    sources, headers = build_endings(root)
    SOURCE_ENDINGS.clear()
    SOURCE_ENDINGS.update(sources)
    endings = sources | headers
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        top = rel.split(os.sep)[0]
        # The build folder and any folder holding a build of its own, as the
        # sources check of the configuration skips them.
        if rel != "." and (top in SKIP_DIRS or "CMakeCache.txt" in filenames):
            dirnames[:] = []
            continue
        dirnames.sort()
        for name in sorted(filenames):
            if os.path.splitext(name)[1] in endings:
                found.append(os.path.join(dirpath, name))
    seen = {os.path.realpath(p) for p in found}
    todo = list(found)
    while todo:
        path = todo.pop()
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for m in INCLUDE.finditer(text):
            for base in (os.path.dirname(path), root):
                target = os.path.normpath(os.path.join(base, m.group(1)))
                rel = os.path.relpath(target, root)
                if rel.startswith("..") or rel.split(os.sep)[0] in SKIP_DIRS or not os.path.isfile(target):
                    continue
                if os.path.realpath(target) not in seen:
                    seen.add(os.path.realpath(target))
                    found.append(target)
                    todo.append(target)
                break
    return found


# The endings of compiled sources (source_files sets them from the
# configuration); any other file is included.
SOURCE_ENDINGS = {".cpp", ".cc", ".cxx", ".ii"}


def is_header(rel):
    """True when rel is included rather than compiled: any ending but a
    source's (.h, .hpp, .ipp, .inc, ...)."""
    return os.path.splitext(rel)[1] not in SOURCE_ENDINGS


def param_names(params):
    """The parameter names of a parameter list ("u8 code, Value *out")."""
    names = []
    for p in split_args("(" + params + ")", 0)[0]:
        p = p.split("=")[0].strip()
        m = re.search(r"(" + IDENT + r")\s*(\[[^\]]*\])?$", p)
        words = [w for w in re.findall(IDENT, p) if w not in QUALIFIERS]
        # A parameter with a name has a type before the name. One of type
        # CalcErrorCode takes no number: the compiler sees to it.
        if re.search(r"\b" + CODE_TYPE + r"\b", p):
            names.append(None)
        elif m and m.group(1) not in BUILTIN_TYPES and (len(words) >= 2 or re.search(r"[*&]", p)):
            names.append(m.group(1))
        else:
            names.append(None)
    return names


def definitions(text):
    """Function declarations and definitions of a stripped source text:
    (name, parameter names, body or None, result type, offset of the name)."""
    for m in DECL.finditer(text):
        # A type word, '*', '&' or '>' right before the name.
        before = text[max(0, m.start() - 80):m.start()].rstrip()
        if not re.search(r"(" + IDENT + r"|[*&>])$", before):
            continue
        if re.search(r"\b(return|new|else|case|throw|delete|co_return)$", before):
            continue
        got = split_args(text, m.end() - 1)
        if got is None or not "".join(got[0]).strip():
            continue
        args, end = got
        tail = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[^{;]*)?([{;])", text[end:])
        if not tail:
            continue
        body = None
        if tail.group(1) == "{":
            open_at = end + tail.end() - 1
            depth = 0
            for brace in BRACE.finditer(text, open_at):
                depth += 1 if brace.group(0) == "{" else -1
                if depth == 0:
                    body = text[open_at:brace.end()]
                    break
        rtype = re.search(r"(" + IDENT + r"|[*&>])$", before).group(1)
        yield m.group(1), param_names(",".join(args)), body, rtype, m.start()


def calls_in(body):
    """The calls a function body makes: (name, arguments)."""
    found = []
    for m in CALL.finditer(body):
        got = split_args(body, m.end() - 1)
        if got is not None:
            found.append((m.group(1), got[0]))
    return found


def passes_on(body, calls, pname, resolve):
    """The kind of helper argument that body hands parameter pname to (the
    parameter itself, an element of it, or the variable of a range-for over
    it, alone or in a braced list), or None. calls are the body's calls,
    resolve maps a called name to its {index: kind}."""
    if pname not in body:
        return None
    names = {pname}
    for m in RANGE_FOR.finditer(body):
        if m.group(2) == pname:
            names.add(m.group(1))
    for name, args in calls:
        helper = resolve(name)
        if not helper:
            continue
        for index, kind in helper.items():
            if index >= len(args):
                continue
            arg = strip_outer(args[index])
            parts = split_args(arg, 0)[0] if arg.startswith("{") else [arg]
            for part in parts:
                if re.sub(r"\[[^\]]*\]$", "", strip_outer(part)).strip() in names:
                    return kind
    return None


CALL = re.compile(r"(?<![A-Za-z0-9_.>])(?:::)?(" + IDENT + r")\s*\(")


class Helpers:
    """The helpers of the sources. One declared in a header serves every
    file; a function a .cpp file declares or defines itself (a file-local
    PrintMsg, say) stands for that file alone and hides a header's function
    of the same name there. The listed entries (HELPERS) add their
    parameters to every function of their name and take none away."""

    def __init__(self, listed):
        self.listed = listed
        self.shared = {}
        self.own = {}      # file -> {name: {index: kind}}

    def resolve(self, rel, name):
        own = self.own.get(rel, {})
        found = own[name] if name in own else self.shared.get(name)
        if name in self.listed:
            return {**self.listed[name], **(found or {})}
        return found

    def count(self):
        """How many helpers there are (a name in each scope it has)."""
        total = sum(1 for name in self.shared if self.resolve("", name))
        return total + sum(1 for rel, own in self.own.items() for name in own if self.resolve(rel, name))

    def add(self, rel, name, helper):
        table = self.shared if is_header(rel) else self.own.setdefault(rel, {})
        table[name] = {**table.get(name, {}), **helper}


def by_name(name, names):
    """{index: kind} of the parameters that the function's name and their
    own names make codes or message ids; empty when none."""
    err, msg = ERROR_NAME.search(name), MESSAGE_NAME.search(name)
    found = {}
    for k, pname in enumerate(names):
        if pname is None:
            continue
        if err and pname in ERROR_PARAMS:
            found[k] = "error code"
        elif (msg and pname in MESSAGE_PARAMS) or MESSAGE_PARAM.match(pname):
            found[k] = "message id"
    return found


def sound_entries(listed):
    """The entries of HELPERS (or listed) whose indices are numbers: the
    others are faults (entry_faults names them) and add nothing."""
    return {name: {i: k for i, k in entry.items() if isinstance(i, int) and not isinstance(i, bool)}
            for name, entry in listed.items() if isinstance(entry, dict)}


def find_helpers(texts, listed=None):
    """The helpers declared or defined in the sources, found by their names
    and parameters, then by what they do: a function that hands one of its
    parameters on as a helper's code or message id is a helper too
    (TextPrintMessageRow(id, row) calling MsgText(id, text)); the listed
    entries (HELPERS when None) add theirs."""
    helpers = Helpers(sound_entries(HELPERS if listed is None else listed))
    bodies = []
    header_arity = {}
    for rel, text in texts.items():
        for name, names, body, _, _ in definitions(text):
            if is_header(rel):
                header_arity[name] = len(names)
            if body is not None:
                bodies.append((rel, name, names, body, calls_in(body)))
            helpers.add(rel, name, by_name(name, names))
    grown = True
    while grown:
        grown = False
        for rel, name, names, body, calls in bodies:
            known = helpers.resolve(rel, name) or {}
            for k, pname in enumerate(names):
                if not pname or k in known:
                    continue
                kind = passes_on(body, calls, pname, lambda n: helpers.resolve(rel, n))
                if kind:
                    helpers.add(rel, name, {k: kind})
                    if header_arity.get(name) == len(names):
                        helpers.shared[name] = {**helpers.shared.get(name, {}), k: kind}
                    grown = True
    return helpers


CODE_TYPES = {"u8", "u16", "u32", "u64", "i8", "i16", "i32", "i64", "int", "unsigned", "long", "short",
              "CalcErrorCode"}
RETURN = re.compile(r"\breturn\b([^;]*);")
NAMED_CODE = re.compile(r"\bkErr[A-Z]\w*")
# A call whose result lands in a variable named as a code (code = F(...),
# *err = F(...), u8 e = F(...)): F returns an error code.
CODE_STORE = re.compile(r"(?<![A-Za-z0-9_.>])(?:\*\s*)?(?:err|error|err_code|error_code)"
                        r"\s*=\s*(?:static_cast\s*<[^<>]*>\s*\(\s*)?(" + IDENT + r")\s*\(")
CALLED = re.compile(r"^(" + IDENT + r")\s*\(")


def called_name(expr):
    """The function expr calls when it is one call and nothing else."""
    expr = strip_outer(expr)
    m = CALLED.match(expr)
    if m:
        got = split_args(expr, m.end() - 1)
        if got is not None and got[1] == len(expr):
            return m.group(1)
    return None


def code_functions(texts, helpers):
    """The functions that return an error code: an integer result, and a
    name holding Err, Error or Fail, a return of a code by its name
    (kErr...), or a result used as a code (handed to a helper's code place,
    or stored in a variable named err, error, err_code or error_code). name -> [(file, body offset, body)] of each."""
    bodies = {}
    for rel, text in texts.items():
        for name, _, body, rtype, _ in definitions(text):
            if body is not None and rtype in CODE_TYPES:
                bodies.setdefault(name, []).append((rel, text.find(body), body))
    codes = set()
    for rel, text in texts.items():
        for m in CODE_STORE.finditer(text):
            codes.add(m.group(1))
        for m in CALL.finditer(text):
            helper = helpers.resolve(rel, m.group(1))
            if not helper or "error code" not in helper.values():
                continue
            got = split_args(text, m.end() - 1)
            if got is None:
                continue
            for index, kind in helper.items():
                if kind == "error code" and index < len(got[0]):
                    inner = called_name(got[0][index])
                    if inner:
                        codes.add(inner)
    # What a function that returns a code returns from a call is a code too.
    grown = True
    while grown:
        grown = False
        for name in list(codes):
            for _, _, body in bodies.get(name, []):
                for r in RETURN.finditer(body):
                    inner = called_name(r.group(1))
                    returned = r.group(1).strip()
                    if not inner and re.fullmatch(IDENT, returned):
                        # return e; after e = F(...) or u32 e = F(...)
                        for a in stores(returned, body):
                            inner = called_name(a.group(1))
                            if inner and inner not in codes:
                                codes.add(inner)
                                grown = True
                        continue
                    if inner and inner not in codes:
                        codes.add(inner)
                        grown = True
    for name, defs in bodies.items():
        if ERROR_NAME.search(name) or any(returns_named(r.group(1)) for _, _, b in defs
                                           for r in RETURN.finditer(b)):
            codes.add(name)
    # A function that returns a number no error code has (a store code, an
    # item-interface code, a marker such as 0xFFFF) returns codes of another
    # kind, and is not read.
    known = error_codes(texts)
    return {name: defs for name, defs in bodies.items() if name in codes and
            not any(v > 1 and v not in known for _, _, b in defs for v in returned_literals(b))}


def returns_named(expr):
    """True when expr is a code by its name (kErrMa), or a conditional with one."""
    expr = strip_outer(expr)
    either = branches(expr)
    if either:
        return returns_named(either[0]) or returns_named(either[1])
    return bool(re.fullmatch(r"kErr[A-Z]\w*", expr))


def returned_literals(body):
    """The integer literals body returns (alone or as a conditional's branch)."""
    values = []
    todo = [r.group(1) for r in RETURN.finditer(body)]
    while todo:
        expr = strip_outer(todo.pop())
        either = branches(expr)
        if either:
            todo += list(either)
        elif LITERAL.match(expr):
            values.append(int(expr.rstrip("uUlL").replace("'", ""), 0))
    return values


def error_codes(texts):
    """The values ui/errcode.h names."""
    text = texts.get(CODE_TABLE, "")
    return {int(a or b, 0) for a, b in re.findall(r"\bkErr\w+\s*(?:=\s*(\w+)\s*;|\{\s*(\w+)\s*\})", text)}


def returned_bare(rel, text, offset, body, known):
    """(line, expression) of each bare code body returns: a return of one,
    or of a local variable a bare number is stored in."""
    found = []
    for r in RETURN.finditer(body):
        expr = r.group(1).strip()
        where = offset + r.start()
        if is_bare(expr, text, floor=1, known=known):
            found.append((where, expr))
            continue
        if re.match(r"^" + IDENT + r"$", expr):
            for a in stores(expr, body):
                if is_bare(a.group(1), text, floor=1, known=known):
                    found.append((offset + a.start(), f"{expr} = {a.group(1).strip()}"))
    return found


def bare_numbers(sources, listed=None):
    """The bare numbers handed to helpers in sources (relative path ->
    text): lines "path:line: Helper(...) takes a bare kind: argument", and
    the number of helpers found. listed stands for HELPERS."""
    texts = {rel: strip_comments_and_strings(text) for rel, text in sources.items()}
    _shared_constants["names"] = shared_constants(texts)
    helpers = find_helpers(texts, listed)
    found = []
    for rel, text in sorted(texts.items()):
        for m in CALL.finditer(text):
            helper = helpers.resolve(rel, m.group(1))
            if not helper:
                continue
            # Member calls (x.Error(...), p->Fail(...)) are other functions.
            if text[max(0, m.start() - 2):m.start()].endswith(("->", ".")):
                continue
            got = split_args(text, m.end() - 1)
            if got is None:
                continue
            args = got[0]
            if m.group(1) == "ErrCodeOf" and args and arithmetic(args[0]):
                line = text.count("\n", 0, m.start()) + 1
                found.append(f"{rel}:{line}: ErrCodeOf(...) takes a number made by arithmetic: "
                             f"{' '.join(args[0].split())}: convert the code a value carries, not a sum")
                continue
            for index, kind in sorted(helper.items()):
                _shared_constants["on"] = m.group(1) == "ErrCodeOf"
                try:
                    bare = index < len(args) and is_bare(args[index], text, at=m.start())
                finally:
                    _shared_constants["on"] = False
                if bare:
                    line = text.count("\n", 0, m.start()) + 1
                    found.append(f"{rel}:{line}: {m.group(1)}(...) takes a bare {kind}: "
                                 f"{' '.join(args[index].split())}")
    found += made_codes(texts)
    seen = set()
    known = error_codes(texts)
    functions = code_functions(texts, helpers)
    found += compared_codes(texts, set(functions), known)
    for name, defs in sorted(functions.items()):
        for rel, offset, body in defs:
            text = texts[rel]
            for where, expr in returned_bare(rel, text, offset, body, known):
                line = text.count("\n", 0, where) + 1
                if (rel, line, expr) not in seen:
                    seen.add((rel, line, expr))
                    found.append(f"{rel}:{line}: {name} returns a bare error code: {' '.join(expr.split())}")
    return found, helpers.count()


def code_type_pattern(texts):
    """A pattern of the names of the code's type: CalcErrorCode (also as
    ::CalcErrorCode), an alias of it (`using E = CalcErrorCode;`, `typedef
    CalcErrorCode E;`) and decltype of a code (`decltype(kErrMa)`)."""
    names = {CODE_TYPE}
    for text in texts.values():
        for m in re.finditer(r"\busing\s+(" + IDENT + r")\s*=\s*(?:const\s+)?(?:::)?" + CODE_TYPE + r"\s*;"
                             r"|\btypedef\s+(?:const\s+)?(?:::)?" + CODE_TYPE + r"\s+(" + IDENT + r")\s*;", text):
            names.add(m.group(1) or m.group(2))
    alternatives = sorted(re.escape(n) for n in names) + [r"decltype\s*\(\s*kErr\w+\s*\)"]
    return "(?:" + "|".join(alternatives) + ")"


def made_codes(texts):
    """Lines "path:line: ..." for each CalcErrorCode made outside ui/errcode.h
    from anything but a code by its name (kErrMa), ErrCodeOf(...) or a
    conditional of those: the type refuses most of them, and this names the
    place of any that a cast or a compiler lets through."""
    found = []
    names = code_names(texts)
    kind = code_type_pattern(texts)
    # A CalcErrorCode made from what is inside: a cast, a temporary, or a
    # variable initialised in braces or parentheses.
    cast = re.compile(r"\b(?:static_cast|reinterpret_cast|bit_cast)\s*<\s*(?:const\s+)?(?:::)?" + kind + r"\s*>\s*\("
                      r"|\(\s*(?:const\s+)?(?:::)?" + kind + r"\s*\)\s*(?=[\w(+-])"
                      r"|(?:(?<![\w:])::|(?<![\w:]))" + kind + r"\s*(?P<init>" + IDENT + r")?\s*(?P<open>[({])")
    for rel, text in sorted(texts.items()):
        if rel == CODE_TABLE:
            continue
        for m in cast.finditer(text):
            if m.group(0).startswith("("):
                # A C-style cast: what follows, up to the end of the expression.
                what = re.match(r"[^;,)]*", text[m.end():]).group(0)
                end = m.end() + len(what)
            else:
                got = split_args(text, m.end() - 1)
                if got is None:
                    continue
                what, end = ",".join(got[0]), got[1]
                params = got[0]
                # CalcErrorCode F(Value v, u32 n): a function, not a variable.
                if m.group("init") and m.group("open") == "(" and not named_code(what, names) and all(
                        len(re.findall(IDENT, a)) >= 2 or re.search(r"[*&]", a) or
                        re.fullmatch(r"\s*(?:[A-Z]\w*|" + "|".join(sorted(BUILTIN_TYPES | CODE_TYPES)) + r")?\s*", a)
                        for a in params):
                    continue
            if named_code(what, names):
                continue
            line = text.count("\n", 0, m.start()) + 1
            found.append(f"{rel}:{line}: a {CODE_TYPE} made from a number: {' '.join(text[m.start():end].split())}: "
                         "name the code (kErr... of ui/errcode.h), or convert a number that carries one with "
                         "ErrCodeOf")
    return found


def code_names(texts):
    """The names of ui/errcode.h (kErrNone ... ), or None when the sources
    do not hold it (any kErr... name then counts)."""
    text = texts.get(CODE_TABLE)
    if text is None:
        return None
    return set(re.findall(r"\b(kErr\w+)\s*(?:=|\{)", text))


def named_code(expr, names=None):
    """True when expr is a code by its name (one of names, the names of
    ui/errcode.h: a local kErrStray is none), a call of ErrCodeOf, or a
    conditional of those."""
    expr = strip_outer(expr)
    either = branches(expr)
    if either:
        return named_code(either[0], names) and named_code(either[1], names)
    if called_name(expr) == "ErrCodeOf":
        return True
    if names is not None:
        return expr in names
    return bool(re.fullmatch(r"kErr[A-Z]\w*", expr))


def arithmetic(expr):
    """True when expr (or a branch of it, when it is a conditional) is
    arithmetic at its top (e + 1, 2 * e, e << 1, -e): a number made, not
    one carried."""
    expr = strip_outer(expr)
    either = branches(expr)
    if either:
        return arithmetic(either[0]) or arithmetic(either[1])
    prev = ""
    for k, c in top_level(expr):
        nxt = expr[k + 1:k + 2]
        if c in "+*/%|^~" and not (c == "|" and (nxt == "|" or prev == "|")):
            return True
        if c == "-" and nxt != ">":
            return True
        if c == "&" and nxt != "&" and prev != "&" and expr[:k].strip():
            return True
        if c in "<>" and (nxt == c and prev != c):
            return True
        prev = c
    return False


# A comparison of a code with a number (== or !=), and a case label.
COMPARED = re.compile(r"\s*(==|!=)\s*")
SWITCH = re.compile(r"\bswitch\s*\(")
CASE = re.compile(r"\bcase\s+([^:;]+?)\s*:(?!:)")


def compared_codes(texts, functions, known):
    """Lines "path:line: ..." for each error code compared with a bare
    number: a call of a function that returns a code (ValErrorCode(v) == 4,
    3 != EvalFailureCode(c)), or a local stored from one (`const u8 code =
    ValErrorCode(v); ... code == 4`), against a number a code of
    ui/errcode.h has, and each such case label of a switch over one
    (`switch (ValErrorCode(v)) { case 4: ... }`). A function that returns a
    code also returns 1 when it is done, so 1 passes beside its calls; an
    error value's byte (a function named ...ErrorCode) has no such 1."""
    found = []

    def floor_of(name):
        return 0 if name.endswith("ErrorCode") else 1

    def bare(expr, floor):
        expr = strip_outer(expr)
        if not LITERAL.match(expr):
            return False
        value = int(expr.rstrip("uUlL").replace("'", ""), 0)
        return value > floor and value in known

    def code_call(expr):
        """The code function expr calls (alone), or None."""
        name = called_name(expr)
        return name if name in functions else None

    for rel, text in sorted(texts.items()):
        if rel == CODE_TABLE:
            continue
        for name, _, body, _, _ in definitions(text):
            if body is None:
                continue
            start = text.find(body)
            # Locals holding a code: name -> the function it came from.
            held = {}
            for m in re.finditer(r"(?<![A-Za-z0-9_.>])(" + IDENT + r")\s*(?:=(?!=)\s*|\{\s*)(" + IDENT + r")\s*\(",
                                 body):
                if m.group(2) in functions:
                    held[m.group(1)] = m.group(2)

            def source_of(expr):
                expr = strip_outer(expr)
                return code_call(expr) or held.get(expr)

            def report(at, what):
                line = text.count("\n", 0, start + at) + 1
                found.append(f"{rel}:{line}: an error code compared with a bare number: {' '.join(what.split())}: "
                             "name the code (kErr... of ui/errcode.h)")

            # F(...) == 4, code == 4
            for m in re.finditer(r"(?<![A-Za-z0-9_.>])(" + IDENT + r")\s*(\()?", body):
                ident = m.group(1)
                if m.group(2):
                    if ident not in functions:
                        continue
                    got = split_args(body, m.end() - 1)
                    if got is None:
                        continue
                    end = got[1]
                elif ident in held:
                    end = m.end()
                else:
                    continue
                cmp = COMPARED.match(body, end)
                if cmp:
                    right = re.match(r"[^;,)&|?:]*", body[cmp.end():]).group(0)
                    if bare(right, floor_of(held.get(ident, ident))):
                        report(m.start(), body[m.start():cmp.end() + len(right)])
            # 4 == F(...), 4 != code
            for m in re.finditer(r"([0-9][0-9A-Fa-fxXbB']*[uUlL]*)\s*(==|!=)\s*(" + IDENT + r")\s*(\()?", body):
                ident = m.group(3)
                if ident in held and not m.group(4) or (m.group(4) and ident in functions):
                    if body[max(0, m.start() - 1):m.start()].isalnum() or body[max(0, m.start() - 1):m.start()] == "_":
                        continue
                    if bare(m.group(1), floor_of(held.get(ident, ident))):
                        report(m.start(), body[m.start():m.end()].rstrip("("))
            # switch (F(...)) { case 4: }
            for m in SWITCH.finditer(body):
                got = split_args(body, m.end() - 1)
                if got is None or len(got[0]) != 1:
                    continue
                source = source_of(got[0][0])
                if not source:
                    continue
                opened = body.find("{", got[1])
                if opened < 0:
                    continue
                depth, close = 0, len(body)
                for brace in BRACE.finditer(body, opened):
                    depth += 1 if brace.group(0) == "{" else -1
                    if depth == 0:
                        close = brace.start()
                        break
                inner = body[opened + 1:close]
                # Labels of this switch, not of one nested in it.
                flat = re.sub(r"\bswitch\s*\([^{}]*\)\s*\{[^{}]*\}", lambda x: " " * len(x.group(0)), inner)
                for c in CASE.finditer(flat):
                    if bare(c.group(1), floor_of(source)):
                        report(opened + 1 + c.start(), c.group(0))
    return found


def entry_faults(sources, listed=None):
    """What is wrong with the entries of HELPERS (or `listed`), one line
    each naming the entry and the declaration at fault: a name no source
    declares (a helper removed from the tree leaves its entry behind), a
    parameter a declaration of that name does not have, a kind the check
    does not know, or a parameter the check finds by itself."""
    listed = HELPERS if listed is None else listed
    if not listed:
        return []
    texts = {rel: strip_comments_and_strings(text) for rel, text in sources.items()}
    declared = {}
    for rel, text in sorted(texts.items()):
        for name, names, _, _, at in definitions(text):
            if name in listed:
                declared.setdefault(name, []).append((rel, text.count("\n", 0, at) + 1, names))
    found = find_helpers(texts, {})
    faults = []
    here = "scripts/check_codes.py: HELPERS"
    for name, entry in sorted(listed.items()):
        if name not in declared:
            faults.append(f"{here} lists {name}, which no source declares: remove it")
            continue
        if not isinstance(entry, dict):
            faults.append(f"{here} gives {name} {entry!r}: write {{index: kind}}, the index a number counted from 0")
            continue
        for index, kind in sorted(entry.items(), key=lambda item: str(item[0])):
            if not isinstance(index, int) or isinstance(index, bool):
                faults.append(f"{here} gives {name} the parameter {index!r}: write its index as a number "
                              "(counted from 0), not as text")
                continue
            if kind not in KINDS:
                faults.append(f"{here} gives {name} parameter {index} the kind '{kind}': "
                              f"write {' or '.join(repr(k) for k in KINDS)}")
            short = [(rel, line, names) for rel, line, names in declared[name] if not 0 <= index < len(names)]
            for rel, line, names in short:
                faults.append(f"{rel}:{line}: {name} takes {len(names)} parameter(s), but {here} "
                              f"names its parameter {index} (counted from 0): name one it has")
            if not short and all((found.resolve(rel, name) or {}).get(index) == kind
                                 for rel, _, _ in declared[name]):
                faults.append(f"{here} gives {name} parameter {index} ({kind}), which the check "
                              "finds by itself: remove the entry")
    return faults


def allowed_faults(sources, found, allowed):
    """(findings left, findings allowed, faults of the entries): an entry
    names a file of the sources and, in it, findings with their reasons;
    one that names no file, gives no reason or allows nothing fails."""
    faults, kept, passed, used = [], [], [], set()
    here = "scripts/check_codes.py: ALLOWED"
    for rel, entries in sorted(allowed.items()):
        if rel not in sources:
            faults.append(f"{here} names {rel}, which is no source the check reads: name a file that exists")
        if not isinstance(entries, dict):
            faults.append(f"{here} gives {rel} {entries!r}: write {{finding: reason}} for each finding it allows")
            continue
        for what, why in entries.items():
            if not isinstance(why, str) or not why.strip():
                faults.append(f"{here} allows {rel}: {what} without a reason: say why it stays")
    for f in found:
        rel, _, rest = f.split(":", 2)
        what = rest.strip()
        entries = allowed.get(rel)
        why = entries.get(what) if isinstance(entries, dict) else None
        if isinstance(why, str) and why.strip():
            passed.append((f, why))
            used.add((rel, what))
        else:
            kept.append(f)
    for rel, entries in sorted(allowed.items()):
        if rel in sources and isinstance(entries, dict):
            for what in entries:
                if (rel, what) not in used:
                    faults.append(f"{here} allows {rel}: {what}, which the check does not find there: remove it")
    return kept, passed, faults


def read_sources(root):
    """The files the check reads (source_files), by their paths from root."""
    sources = {}
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[os.path.relpath(path, root)] = f.read()
    return sources


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    sources = read_sources(root)
    faults = entry_faults(sources)
    found, helpers = bare_numbers(sources)
    found, passed, allowed = allowed_faults(sources, found, ALLOWED)
    faults += allowed
    for fault in faults:
        print(fault)
    for f, why in passed:
        print(f"allowed ({why}): {f}")
    for f in found:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s) in the entries of HELPERS and ALLOWED")
    if found:
        print(f"{len(found)} bare number(s) passed as an error code or message id: "
              "use the names of ui/errcode.h and data/msg_ids.h")
    if faults or found:
        return 1
    print(f"error codes and message ids named ({helpers} helpers, {len(sources)} files read)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
