#!/usr/bin/env python3
"""Tests the check of named codes (check_codes.py): a small tree with an
error box, a message fetcher and a few callers passes it; then each kind of
bare number is planted in a copy of the tree, one at a time, and the check
must fail on it and name the line. Wrong entries of HELPERS and ALLOWED are
planted the same way: each is named with its place, and none hides a bare
number. Last, the bare codes the error box's type refuses are planted in a
file compiled against the real ui/errbox.h: each must stop the compiler at
its line, and a code by its name or through ErrCodeOf must compile."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_codes import allowed_faults, bare_numbers, entry_faults, read_sources  # noqa: E402

TREE = {
    "ui/errbox.h": "#pragma once\n#include \"ui/errcode.h\"\nint ErrBox(CalcErrorCode code);\n",
    "ui/errcode.h": ("#pragma once\nstruct CalcErrorCode {\n"
                     "  explicit constexpr CalcErrorCode(int number) : value(number) {}\n"
                     "  constexpr operator int() const { return value; }\n  int value;\n};\n"
                     "inline constexpr CalcErrorCode kErrBreak{1};\n"
                     "inline constexpr CalcErrorCode kErrMa{3};\ninline constexpr CalcErrorCode kErrMemory{4};\n"
                     "constexpr CalcErrorCode ErrCodeOf(int code) { return CalcErrorCode(code); }\n"),
    "number/value.h": ("#pragma once\n#include \"ui/errcode.h\"\nusing u8 = unsigned char;\nstruct Value;\n"
                       "void ValMakeError(int code);\n"
                       "inline u8 ValErrorCode(const Value *v) { return v == nullptr ? kErrMa : 0; }\n"),
    # A header's constant a newcomer adds beside his code.
    "apps/stray.h": "#pragma once\nconstexpr unsigned char kStrayFull = 4;\n",
    "data/msg_ids.h": ("#pragma once\ninline constexpr int kMsgOneMomentAbove = 507;\n"
                       "inline constexpr int kMsgOneMomentPlease = 508;\n"),
    "ui/msg.h": "#pragma once\nchar *MsgText(int id, char *dst, unsigned capacity);\n",
    "numeric/calc.h": "#pragma once\nstruct Value;\nvoid CalcFail(Value *out, unsigned char code);\n",
    "apps/screen.cpp": """#include <array>
#include <initializer_list>
#include "data/msg_ids.h"
#include "number/value.h"
#include "numeric/calc.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/msg.h"

namespace {

// Neither knows from its name that it takes a message id: the check learns
// it from the calls they make.
void Line(int what, int row) {
  char text[32];
  MsgText(what, text, sizeof text);
  (void)row;
}
void Lines(std::initializer_list<int> which) {
  for (int w : which) Line(w, 1);
}

constexpr int kNotice[] = {kMsgOneMomentAbove, kMsgOneMomentPlease, 0};

// Codes by name in a table of structs, and a function that returns a code
// by name or 1 (done), or a number no code has (a marker): none is bare.
struct Row {
  int key;
  int code;
};
constexpr Row kRows[] = {{1, kErrMa}, {2, kErrMemory}};
unsigned Check(bool ok) {
  if (!ok) return kErrMa;
  return 1;
}
unsigned Sorted(bool ok) { return ok ? 0 : 0xFFFF; }

}  // namespace

// ValMakeError(4) in a comment, and "ValMakeError(4)" in a string, are no
// calls.
const char *kHelp = "ValMakeError(4)";

void Screen(Value *out, bool ok, int i) {
  ErrBox(kErrMemory);
  ErrBox(ok ? kErrMa : ErrCodeOf(i));
  const CalcErrorCode named{kErrMa};
  ErrBox(named);
  ValMakeError(0);
  CalcFail(out, ok ? 0 : kErrMa);
  Line(kMsgOneMomentPlease + i, 2);
  Lines({kMsgOneMomentAbove, kMsgOneMomentPlease});
  char text[32];
  for (int k = 0; k < 3; ++k) MsgText(kNotice[k], text, sizeof text);
  Line(-1, 3);
  for (const Row &r : kRows) ValMakeError(r.code);
  ValMakeError(static_cast<int>(Check(ok) + Sorted(ok)));
  int code = 0;
  code = static_cast<int>(Check(ok));
  ValMakeError(code);
}
""",
}

# What is planted (inside a new function of apps/screen.cpp) and a part of
# the line the check must print.
PLANTED = [
    ("error code", "ValMakeError(4);", "ValMakeError(...) takes a bare error code: 4"),
    ("hexadecimal code", "ValMakeError(0x1Bu);", "takes a bare error code: 0x1Bu"),
    ("code behind casts", "ValMakeError(static_cast<int>((unsigned char)3));", "takes a bare error code: static_cast"),
    ("binary code", "ValMakeError(0b100);", "takes a bare error code: 0b100"),
    ("code in braces", "ValMakeError(int{4});", "takes a bare error code: int{4}"),
    ("code as a product", "ValMakeError(2 * 2);", "takes a bare error code: 2 * 2"),
    ("code through std::max", "ValMakeError(std::max(4, i));", "takes a bare error code: std::max(4, i)"),
    ("code through a #define", "#define STRAY_FULL 4\n  ValMakeError(STRAY_FULL);", "takes a bare error code: STRAY_FULL"),
    ("code through an enumerator", "enum { kStrayFull = 4 }; ValMakeError(kStrayFull);",
     "takes a bare error code: kStrayFull"),
    ("code stored in a local", "int c = 4; ValMakeError(c);", "takes a bare error code: c"),
    ("code stored in a local later", "int c = 0; if (ok) c = 4; ValMakeError(c);", "takes a bare error code: c"),
    ("number converted by ErrCodeOf", "ErrBox(ErrCodeOf(4));", "ErrCodeOf(...) takes a bare error code: 4"),
    ("code made by its type", "ErrBox(CalcErrorCode(4));", "a CalcErrorCode made from a number: CalcErrorCode(4)"),
    ("code cast to its type", "ErrBox(static_cast<CalcErrorCode>(i));",
     "a CalcErrorCode made from a number: static_cast<CalcErrorCode>(i)"),
    ("code cast the old way", "ErrBox((CalcErrorCode)4);", "a CalcErrorCode made from a number: (CalcErrorCode)4"),
    ("code variable made in braces", "CalcErrorCode c{4}; ErrBox(c);",
     "a CalcErrorCode made from a number: CalcErrorCode c{4}"),
    ("code variable made in parentheses", "CalcErrorCode c(i); ErrBox(c);",
     "a CalcErrorCode made from a number: CalcErrorCode c(i)"),
    ("code in a conditional", "CalcFail(out, ok ? kErrMa : 4);", "CalcFail(...) takes a bare error code: ok ? kErrMa : 4"),
    ("call over two lines", "CalcFail(out,\n           3);", "screen.cpp:64: CalcFail(...) takes a bare error code: 3"),
    ("message id", "char t[8]; MsgText(508, t, 8);", "MsgText(...) takes a bare message id: 508"),
    ("message id plus an offset", "char t[8]; MsgText(507 + i, t, 8);", "takes a bare message id: 507 + i"),
    ("helper found by its calls", "Line(694, 2);", "Line(...) takes a bare message id: 694"),
    ("braced list to a helper", "Lines({507, kMsgOneMomentPlease});",
     "Lines(...) takes a bare message id: {507, kMsgOneMomentPlease}"),
    ("table of ids", "static const int kIds[] = {507, 508}; char t[8]; MsgText(kIds[i], t, 8);",
     "takes a bare message id: kIds[i]"),
    ("new helper found by its name", "} void SheetFail(int row, unsigned code); void Use() { SheetFail(1, 9);",
     "SheetFail(...) takes a bare error code: 9"),
    ("code returned beside a named one", "} unsigned Save(bool ok) { if (ok) return kErrMa; return 4;",
     "Save returns a bare error code: 4"),
    ("code returned by a function a helper's code comes from",
     "CalcFail(out, Load(ok)); } unsigned Load(bool ok) { return ok ? 0 : 4;",
     "Load returns a bare error code: ok ? 0 : 4"),
    ("code stored in a returned local", "} unsigned Scan(bool ok) { unsigned e = 0; if (ok) e = 4; return e; "
     "} void Use(Value *out) { CalcFail(out, Scan(true));", "Scan returns a bare error code: e = 4"),
    ("code through a local constant", "constexpr int kFull = 4; ValMakeError(kFull);", "takes a bare error code: kFull"),
    ("code in k[3]{...}", "constexpr int k[3]{kErrMa, 4, 0}; ValMakeError(k[i]);", "takes a bare error code: k[i]"),
    ("code in a std::array", "static constexpr std::array<int, 2> kCodes{{kErrMa, 4}}; ValMakeError(kCodes[i]);",
     "takes a bare error code: kCodes[i]"),
    ("code in a table of structs", "struct PRow { int key; int code; }; "
     "constexpr PRow kPRows[] = {{1, kErrMa}, {2, 4}}; ValMakeError(kPRows[i].code);",
     "takes a bare error code: kPRows[i].code"),
    ("code made by its type named from the top", "ErrBox(::CalcErrorCode(4));",
     "a CalcErrorCode made from a number: ::CalcErrorCode(4)"),
    ("code made through an alias of its type", "using E = CalcErrorCode; ErrBox(E(4));",
     "a CalcErrorCode made from a number: E(4)"),
    ("code made through decltype of a name", "ErrBox(decltype(kErrMa)(4));",
     "a CalcErrorCode made from a number: decltype(kErrMa)(4)"),
    ("code made from a local named like a code", "constexpr int kErrStray = 4; ErrBox(CalcErrorCode(kErrStray));",
     "a CalcErrorCode made from a number: CalcErrorCode(kErrStray)"),
    ("header constant converted by ErrCodeOf", "ErrBox(ErrCodeOf(kStrayFull));",
     "ErrCodeOf(...) takes a bare error code: kStrayFull"),
    ("sum converted by ErrCodeOf", "ErrBox(ErrCodeOf(i + 1));", "ErrCodeOf(...) takes a number made by arithmetic: i + 1"),
    ("shift converted by ErrCodeOf", "ErrBox(ErrCodeOf(ok ? kErrMa : i << 2));",
     "ErrCodeOf(...) takes a number made by arithmetic: ok ? kErrMa : i << 2"),
    ("error value's byte compared with a number", "if (ValErrorCode(out) == 4) ValMakeError(0);",
     "an error code compared with a bare number: ValErrorCode(out) == 4"),
    ("number compared with an error value's byte", "if (3 != ValErrorCode(out)) ValMakeError(0);",
     "an error code compared with a bare number: 3 != ValErrorCode"),
    ("error value's byte held in a local and compared", "const u8 code = ValErrorCode(out); if (code == 1) return;",
     "an error code compared with a bare number: code == 1"),
    ("case label of a switch over an error value's byte",
     "switch (ValErrorCode(out)) {\n  case kErrMa: break;\n  case 4: break;\n  default: break;\n  }",
     "screen.cpp:66: an error code compared with a bare number: case 4:"),
    ("returned code compared with a number", "if (Check(ok) == 3) ValMakeError(0);",
     "an error code compared with a bare number: Check(ok) == 3"),
    ("code in a table of structs through a range-for", "struct PRow { int key; int code; }; "
     "constexpr PRow kPRows[] = {{1, kErrMa}, {.key = 2, .code = 4}}; for (const PRow &p : kPRows) ValMakeError(p.code);",
     "takes a bare error code: p.code"),
]

# Two files of a tree with functions of a common name: graph/plot.cpp's own
# Fail takes its code third, and a newcomer's apps/sheet.cpp adds a Fail whose
# parameter says nothing, with an entry of HELPERS for it.
COMMON_NAME = {
    "graph/plot.cpp": """#include "numeric/calc.h"
#include "ui/errcode.h"
namespace {
void Fail(Value *out, int row, unsigned char code) { (void)out; (void)row; (void)code; }
}  // namespace
void Plot(Value *out) {
  Fail(out, 1, kErrMa);
  Fail(out, 2, 4);
}
""",
    "apps/sheet.cpp": """#include "ui/errcode.h"
namespace {
int gLast;
void Fail(int why) { gLast = why; }
}  // namespace
void Sheet() { Fail(kErrMa); Fail(3); }
""",
}

# Entries of HELPERS a newcomer might write: (what, entries, a part of the
# line naming the fault, a part of the line of a bare number that must still
# be found, files added to the tree, a call planted as in PLANTED or None).
ENTRIES = [
    ("a parameter the helper does not have", {"CalcFail": {5: "error code"}},
     "numeric/calc.h:3: CalcFail takes 2 parameter(s), but scripts/check_codes.py: HELPERS names its parameter 5",
     "CalcFail(...) takes a bare error code: 3", {}, "CalcFail(out, 3);"),
    ("a parameter one of the namesakes lacks", {"Fail": {1: "error code"}},
     "apps/sheet.cpp:4: Fail takes 1 parameter(s), but scripts/check_codes.py: HELPERS names its parameter 1",
     "graph/plot.cpp:8: Fail(...) takes a bare error code: 4", COMMON_NAME, None),
    ("an entry for a common name", {"Fail": {0: "error code"}}, None,
     "graph/plot.cpp:8: Fail(...) takes a bare error code: 4", COMMON_NAME, None),
    ("an entry that adds its parameter", {"Fail": {0: "error code"}}, None,
     "apps/sheet.cpp:6: Fail(...) takes a bare error code: 3", COMMON_NAME, None),
    ("a helper removed from the tree", {"GoneMessageAt": {2: "message id"}},
     "HELPERS lists GoneMessageAt, which no source declares: remove it", None, {}, None),
    ("a kind the check does not know", {"CalcFail": {1: "code"}},
     "HELPERS gives CalcFail parameter 1 the kind 'code'", "CalcFail(...) takes a bare error code: 3", {},
     "CalcFail(out, 3);"),
    ("a parameter the check finds by itself", {"ValMakeError": {0: "error code"}},
     "HELPERS gives ValMakeError parameter 0 (error code), which the check finds by itself", None, {}, None),
    ("an index written as text", {"CalcFail": {"1": "error code"}},
     "HELPERS gives CalcFail the parameter '1': write its index as a number", "CalcFail(...) takes a bare error code: 3",
     {}, "CalcFail(out, 3);"),
]


def check_entries():
    """Each wrong entry is named with its place; no entry hides a bare number
    or a helper the check finds without it. The number of failures."""
    failures = 0
    for name, listed, fault, bare, files, planted in ENTRIES:
        tree = {**TREE, **files}
        if planted:
            tree["apps/screen.cpp"] += f"\nvoid Planted(Value *out) {{\n  {planted}\n}}\n"
        faults = entry_faults(tree, listed)
        found, helpers = bare_numbers(tree, listed)
        _, alone = bare_numbers(tree, {})
        wrong = []
        if fault is None and faults:
            wrong.append("an entry faulted that is sound")
        if fault is not None and not any(fault in line for line in faults):
            wrong.append(f"expected a line with '{fault}'")
        if bare is not None and not any(bare in line for line in found):
            wrong.append(f"the entry hid '{bare}'")
        if helpers < alone:
            wrong.append(f"the entry took helpers away ({alone} found without it, {helpers} with it)")
        if wrong:
            print(f"WRONG ENTRY PASSED: {name}:", *wrong, *faults, *found, sep="\n  ")
            failures += 1
        else:
            print(f"wrong entry caught: {name}")
    return failures


# Entries of ALLOWED a newcomer might write: (what, entries, a part of the
# fault printed or None, a finding that must still fail or None). The tree
# has ValMakeError(4) planted in apps/screen.cpp.
ALLOWED_PLANT = "ValMakeError(...) takes a bare error code: 4"
ALLOWED = [
    ("an entry naming no file", {"apps/screne.cpp": {ALLOWED_PLANT: "kept for the old screen"}},
     "ALLOWED names apps/screne.cpp, which is no source the check reads", ALLOWED_PLANT),
    ("an entry without a reason", {"apps/screen.cpp": {ALLOWED_PLANT: ""}},
     f"ALLOWED allows apps/screen.cpp: {ALLOWED_PLANT} without a reason", ALLOWED_PLANT),
    ("an entry that allows nothing found", {"apps/screen.cpp": {"ValMakeError(...) takes a bare error code: 5": "x"}},
     "which the check does not find there: remove it", ALLOWED_PLANT),
    ("an entry for a whole file", {"apps/screen.cpp": "the old screen"},
     "ALLOWED gives apps/screen.cpp 'the old screen'", ALLOWED_PLANT),
    ("an entry allowing one finding of a file", {"apps/screen.cpp": {ALLOWED_PLANT: "kept for the old screen"}},
     None, "ValMakeError(...) takes a bare error code: 6"),
]


def check_allowed():
    """Each wrong ALLOWED entry is named; an entry silences no finding but
    its own. The number of failures."""
    failures = 0
    tree = dict(TREE)
    tree["apps/screen.cpp"] += "\nvoid Planted() {\n  ValMakeError(4);\n  ValMakeError(6);\n}\n"
    found, _ = bare_numbers(tree)
    for name, allowed, fault, kept in ALLOWED:
        left, _, faults = allowed_faults(tree, found, allowed)
        wrong = []
        if fault is None and faults:
            wrong.append("a sound entry faulted")
        if fault is not None and not any(fault in line for line in faults):
            wrong.append(f"expected a fault with '{fault}'")
        if kept is not None and not any(kept in line for line in left):
            wrong.append(f"the entry hid '{kept}'")
        if wrong:
            print(f"WRONG ALLOWED ENTRY PASSED: {name}:", *wrong, *faults, *left, sep="\n  ")
            failures += 1
        else:
            print(f"wrong allowed entry caught: {name}")
    return failures


# Files of every ending the build compiles or includes, each holding a bare
# code: (what, the file, the line that includes it in apps/screen.cpp or
# None). The tree is written out with the configuration's list of endings.
ENDINGS = [
    ("an .ipp header", "apps/rows.ipp", None),
    ("an .hpp header", "apps/rows.hpp", None),
    ("an .inc file", "apps/rows.inc", None),
    ("a .tpp header", "apps/rows.tpp", None),
    ("a preprocessed source (.ii)", "apps/rows.ii", None),
    ("a .cc source", "apps/rows.cc", None),
    ("a file included under an ending no list names", "apps/rows.def", '#include "apps/rows.def"'),
]


def check_endings():
    """A bare code in a file of any ending the build reads is found and
    named with its file and line. The number of failures."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    failures = 0
    for name, rel, include in ENDINGS:
        with tempfile.TemporaryDirectory() as work:
            tree = dict(TREE)
            tree[rel] = "#pragma once\n#include \"number/value.h\"\ninline void Rows() { ValMakeError(4); }\n"
            if include:
                tree["apps/screen.cpp"] = include + "\n" + tree["apps/screen.cpp"]
            os.makedirs(os.path.join(work, "cmake"))
            with open(os.path.join(root, "cmake", "Corvanta.cmake")) as f, \
                    open(os.path.join(work, "cmake", "Corvanta.cmake"), "w") as out:
                out.write(f.read())
            for path, text in tree.items():
                os.makedirs(os.path.join(work, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(work, path), "w") as f:
                    f.write(text)
            found, _ = bare_numbers(read_sources(work))
        expected = f"{rel}:3: ValMakeError(...) takes a bare error code: 4"
        if any(expected in line for line in found):
            print(f"bare number caught: in {name}")
        else:
            print(f"BARE NUMBER PASSED: in {name} (expected a line with '{expected}')", *found, sep="\n  ")
            failures += 1
    return failures


# Bare codes handed to the real error box, each of which must not compile:
# (what, the planted lines). Each is compiled in a function of its own after
# a few lines a newcomer might write above it.
NOT_COMPILED = [
    ("a literal", "ErrBox(4);"),
    ("a literal in braces", "ErrBox({4});"),
    ("a literal of another type", "ErrBox(i32{4});"),
    ("a binary literal", "ErrBox(0b100);"),
    ("a macro", "ErrBox(STRAY_FULL);"),
    ("a constant of a header", "ErrBox(kStrayFull);"),
    ("an enumerator", "ErrBox(kStrayEnum);"),
    ("a local holding a number", "int c = 4;\n  ErrBox(c);"),
    ("a product", "ErrBox(2 * 2);"),
    ("std::max of a number", "ErrBox(std::max(4, i));"),
    ("a code of another kind", "ErrBox(kSheetErrNone);"),
    ("a number kept aside", "ErrBoxKeepSlot7(4);"),
    ("a code made by its type", "ErrBox(CalcErrorCode(4));"),
    ("a code made by its type named from the top", "ErrBox(::CalcErrorCode(4));"),
    ("a code made through an alias", "using E = CalcErrorCode;\n  ErrBox(E(4));"),
    ("a code made through decltype of a name", "ErrBox(decltype(kErrMa)(4));"),
    ("a code made by a macro", "ErrBox(STRAY_CODE(4));"),
    ("a code made by a template", "ErrBox(StrayCode<4>());"),
    ("a code made in place by std::optional", "std::optional<CalcErrorCode> c(std::in_place, 4); ErrBox(*c);"),
    ("a code cast from a number", "ErrBox(static_cast<CalcErrorCode>(4));"),
    ("a code variable made in braces", "CalcErrorCode c{4}; ErrBox(c);"),
    ("a code made from a local named like a code", "constexpr int kErrStray = 4;\n  ErrBox(CalcErrorCode(kErrStray));"),
    ("a code's number written", "CalcErrorCode c = kErrMa; c.value = 4; ErrBox(c);"),
    ("a character converted", "ErrBox(ErrCodeOf('\\4'));"),
    ("a truth value converted", "ErrBox(ErrCodeOf(i > 2));"),
    ("an enumerator converted", "ErrBox(ErrCodeOf(kStrayEnum));"),
    ("a name plus a number converted", "ErrBox(ErrCodeOf(kErrMa + 1));"),
    ("a name less a number", "ErrBox(kErrMa - 1);"),
    ("a code compared with a number", "const CalcErrorCode c = kErrMa;\n  if (c == 4) ErrBox(c);"),
    ("a number compared with a code", "const CalcErrorCode c = kErrMa;\n  if (4 != c) ErrBox(c);"),
    ("a code ordered against a number", "const CalcErrorCode c = kErrMa;\n  if (c < 4) ErrBox(c);"),
]
PRELUDE = """#include <algorithm>
#include <optional>
#include "apps/sheet/sheet_eval.h"
#include "number/real.h"
#include "ui/errbox.h"
#define STRAY_FULL 4
#define STRAY_CODE(n) CalcErrorCode(n)
template <int N>
CalcErrorCode StrayCode() { return CalcErrorCode(N); }
constexpr u8 kStrayFull = 4;
enum { kStrayEnum = 4 };
"""


def check_compiled():
    """The bare codes of NOT_COMPILED stop the compiler at their lines; the
    names and ErrCodeOf compile. The number of failures."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    compiler = os.environ.get("CXX") or "c++"
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        def compile_(body):
            source = os.path.join(work, "planted.cpp")
            with open(source, "w") as f:
                f.write(PRELUDE + "void Planted(int i) {\n  (void)i;\n  " + body + "\n}\n")
            run = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                                  "-I", root, source], capture_output=True, text=True)
            return run.returncode, run.stderr
        # Codes by name, codes carried in numbers, and numbers compared with
        # names, as the tree writes them.
        rc, errors = compile_("ErrBox(kErrMa);\n  ErrBox(i ? kErrMemory : ErrCodeOf(i));\n  ErrBoxKeepSlot7(kErrSyntax);\n"
                              "  const u32 e = static_cast<u32>(i);\n  const u8 b = ValErrorCode(&e);\n"
                              "  CalcErrorCode c = kErrMa;\n  c = ErrCodeOf(e == kErrRangeLimit ? kErrRange : e);\n"
                              "  if (b == kErrMa || kErrMa != e || ValErrorCode(&e) == kErrBreak || c >= kErrVersion) "
                              "ErrBox(ErrCodeOf(b));\n  ErrBox(ErrCodeOf(i != 0 ? i : kErrMemory));\n"
                              "  switch (e) {\n    case kErrMa: break;\n    default: break;\n  }\n"
                              "  const u8 byte = kErrMa;\n  ErrBox(ErrCodeOf(byte));\n  (void)(c - kErrMa);")
        if rc != 0:
            print("check_codes_test: codes by name do not compile:", errors, sep="\n")
            return 1
        line = PRELUDE.count("\n") + 3
        for name, body in NOT_COMPILED:
            rc, errors = compile_(body)
            at = f"planted.cpp:{line + body.count(chr(10))}:"
            if rc != 0 and at in errors:
                print(f"bare code refused by the compiler: {name}")
            else:
                print(f"BARE CODE COMPILED: {name} (exit {rc}, expected an error at {at})", errors[-400:], sep="\n  ")
                failures += 1
    return failures


def main():
    found, _ = bare_numbers(TREE)
    if found:
        print("check_codes_test: the clean tree fails the check:", *found, sep="\n  ")
        return 1
    failures = 0
    for name, code, expected in PLANTED:
        tree = dict(TREE)
        tree["apps/screen.cpp"] += f"\nvoid Planted(Value *out, bool ok, int i) {{\n  {code}\n}}\n"
        found, _ = bare_numbers(tree)
        if any(expected in line for line in found):
            print(f"bare number caught: {name}")
        else:
            print(f"BARE NUMBER PASSED: {name} (expected a line with '{expected}')", *found, sep="\n  ")
            failures += 1
    failures += check_entries()
    failures += check_allowed()
    failures += check_endings()
    failures += check_compiled()
    if failures:
        print(f"check_codes_test: {failures} planted faults passed the check")
        return 1
    print("check_codes_test: every planted bare number fails the check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
