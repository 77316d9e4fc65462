#!/usr/bin/env bash
# Tests the layer check (scripts/check_layers.py): builds a small tree laid
# out as the calculator's folders are, sees the check pass on it, then plants
# one breach at a time (each builds one or two objects more) and sees the
# check fail on each with the breach named.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree: src/ holds the sources and the README's list of seams, build/ a
# ninja build of them into two static libraries, as the real build does.
base=$work/base
mkdir -p "$base"/src/{kernel,ui,apps,shell,tests} "$base"/build
cat >"$base/src/README.md" <<'EOF'
The seam files are these (the layer check reads this list):

| seam file | forwards |
|---|---|
| `kernel/task_glue.cpp` | the kernel's call into the applications |
EOF
cat >"$base/src/kernel/kernel.cpp" <<'EOF'
int KernelValue() { return 1; }
EOF
cat >"$base/src/kernel/task_glue.cpp" <<'EOF'
int AppsValue();
int TaskGlueValue() { return AppsValue(); }
EOF
cat >"$base/src/ui/ui.cpp" <<'EOF'
int KernelValue();
int UiValue() { return KernelValue() + 1; }
EOF
cat >"$base/src/apps/apps.h" <<'EOF'
int AppsValue();
EOF
cat >"$base/src/apps/apps.cpp" <<'EOF'
#include "apps/apps.h"
int UiValue();
int AppsValue() { return UiValue() + 1; }
EOF
cat >"$base/src/shell/shell.cpp" <<'EOF'
#include "apps/apps.h"
int ShellValue() { return AppsValue(); }
EOF
cat >"$base/src/tests/test.cpp" <<'EOF'
#include "apps/apps.h"
int main() { return AppsValue() == 3 ? 0 : 1; }
EOF

# objects and libraries: "lib source..." lines in $dir/units
cat >"$base/units" <<'EOF'
core kernel/kernel.cpp kernel/task_glue.cpp ui/ui.cpp apps/apps.cpp
shell shell/shell.cpp
- tests/test.cpp
EOF

write_ninja() {
  local dir=$1
  {
    echo "rule cxx"
    echo "  command = g++ -std=c++20 -O1 -I$dir/src -MMD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "  deps = gcc"
    echo "rule ar"
    echo "  command = rm -f \$out && ar rcs \$out \$in"
    local lib src objs
    while read -r lib rest; do
      objs=()
      for src in $rest; do
        echo "build obj/$src.o: cxx $dir/src/$src"
        objs+=("obj/$src.o")
      done
      [ "$lib" = - ] || echo "build lib$lib.a: ar ${objs[*]}"
    done <"$dir/units"
  } >"$dir/build/build.ninja"
}

build_and_check() {
  local dir=$1
  write_ninja "$dir"
  ninja -C "$dir/build" -d keepdepfile >/dev/null
  python3 "$here/check_layers.py" "$dir/build" "$dir/src"
}

out=$(build_and_check "$base") || { echo "check-layers-test: the clean tree fails the check:"; echo "$out"; exit 1; }
echo "clean tree: $out"

failures=0
# plant NAME EXPECTED-TEXT: the files and unit lines are set up by the caller
# in $dir before; the check must fail and name EXPECTED-TEXT.
expect_breach() {
  local name=$1 expected=$2 dir=$3 out rc=0
  out=$(build_and_check "$dir" 2>&1) || rc=$?
  if [ "$rc" = 1 ] && grep -qF -- "$expected" <<<"$out"; then
    echo "breach caught: $name"
  else
    echo "BREACH PASSED: $name (exit $rc, expected a line with '$expected')"
    echo "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

new_case() {
  local dir=$work/$1
  cp -a "$base" "$dir"
  echo "$dir"
}

# A strong call up through a bare declaration.
d=$(new_case strong)
printf 'int AppsValue();\nint UiUp() { return AppsValue(); }\n' >"$d/src/ui/up.cpp"
sed -i '1s|$| ui/up.cpp|' "$d/units"
expect_breach "call through a bare declaration" "ui/up.cpp: uses _Z9AppsValuev of apps/apps.cpp (band 4) from band 1" "$d"

# A higher layer's header.
d=$(new_case header)
printf '#include "apps/apps.h"\nint UiHeader() { return 0; }\n' >"$d/src/ui/header.cpp"
sed -i '1s|$| ui/header.cpp|' "$d/units"
expect_breach "higher layer's header" "ui/header.cpp: compiled with apps/apps.h (band 4) from band 1" "$d"

# A weak function of apps called from ui.
d=$(new_case weak_function)
printf '__attribute__((weak)) int AppsWeak() { return 2; }\n' >"$d/src/apps/weak.cpp"
printf 'int AppsWeak();\nint UiWeak() { return AppsWeak(); }\n' >"$d/src/ui/weak.cpp"
sed -i '1s|$| apps/weak.cpp ui/weak.cpp|' "$d/units"
expect_breach "weak function (W)" "ui/weak.cpp: uses _Z8AppsWeakv of apps/weak.cpp (band 4)" "$d"

# A weak variable of apps read from ui.
d=$(new_case weak_object)
printf '__attribute__((weak)) int g_appsCount = 3;\n' >"$d/src/apps/weakvar.cpp"
printf 'extern int g_appsCount;\nint UiCount() { return g_appsCount; }\n' >"$d/src/ui/weakvar.cpp"
sed -i '1s|$| apps/weakvar.cpp ui/weakvar.cpp|' "$d/units"
expect_breach "weak object (V)" "ui/weakvar.cpp: uses g_appsCount of apps/weakvar.cpp (band 4)" "$d"

# A template instantiated in apps only, called from ui.
d=$(new_case template)
printf 'template <class T> T Twice(T x) { return x + x; }\ntemplate int Twice<int>(int);\n' >"$d/src/apps/twice.cpp"
printf 'template <class T> T Twice(T x);\nint UiTwice() { return Twice(2); }\n' >"$d/src/ui/twice.cpp"
sed -i '1s|$| apps/twice.cpp ui/twice.cpp|' "$d/units"
expect_breach "template instance (W)" "ui/twice.cpp: uses _Z5TwiceIiET_S0_ of apps/twice.cpp (band 4)" "$d"

# A unique (GNU unique) object of apps read from ui.
d=$(new_case unique)
printf 'template <class T> struct Box { static inline int count = 1; };\ntemplate struct Box<int>;\n' >"$d/src/apps/box.cpp"
printf 'template <class T> struct Box { static int count; };\nint UiBox() { return Box<int>::count; }\n' >"$d/src/ui/box.cpp"
sed -i '1s|$| apps/box.cpp ui/box.cpp|' "$d/units"
expect_breach "unique object (u)" "ui/box.cpp: uses _ZN3BoxIiE5countE of apps/box.cpp (band 4)" "$d"

# A new seam-named file that no list names.
d=$(new_case unlisted_glue)
printf 'int AppsValue();\nint UiGlueValue() { return AppsValue(); }\n' >"$d/src/ui/extra_glue.cpp"
sed -i '1s|$| ui/extra_glue.cpp|' "$d/units"
expect_breach "seam-named file not in the README's list" "ui/extra_glue.cpp: uses _Z9AppsValuev" "$d"

# Apps code in a static library of its own, called from ui.
d=$(new_case own_library)
printf 'int AppsOwn() { return 4; }\n' >"$d/src/apps/own.cpp"
printf 'int AppsOwn();\nint UiOwn() { return AppsOwn(); }\n' >"$d/src/ui/own.cpp"
sed -i '1s|$| ui/own.cpp|' "$d/units"
echo "appsextra apps/own.cpp" >>"$d/units"
expect_breach "apps in a library of its own" "ui/own.cpp: uses _Z7AppsOwnv of apps/own.cpp (band 4)" "$d"

# A new top-level folder compiled into the library (called, and calling).
d=$(new_case new_folder)
mkdir -p "$d/src/extra"
printf 'int AppsValue();\nint ExtraValue() { return AppsValue(); }\n' >"$d/src/extra/extra.cpp"
printf 'int ExtraValue();\nint UiExtra() { return ExtraValue(); }\n' >"$d/src/ui/extra.cpp"
sed -i '1s|$| extra/extra.cpp ui/extra.cpp|' "$d/units"
expect_breach "object of a folder in no band" "built from extra/extra.cpp, which lies in no band" "$d"
expect_breach "library holding an object in no band" "libcore.a: holds obj/extra/extra.cpp.o, which cannot be placed" "$d"
expect_breach "call into a folder in no band" "ui/extra.cpp: uses _Z10ExtraValuev of extra/extra.cpp (no band)" "$d"

# A weak default in ui that apps overrides with a strong definition: ui's
# object holds the W and no U; its call goes up when the program links.
d=$(new_case weak_default)
printf '__attribute__((weak)) int UiHook() { return 0; }\nint UiUseHook() { return UiHook(); }\n' >"$d/src/ui/hook.cpp"
printf 'int UiHook() { return 5; }\n' >"$d/src/apps/hook.cpp"
sed -i '1s|$| ui/hook.cpp apps/hook.cpp|' "$d/units"
expect_breach "weak default overridden above" "ui/hook.cpp: its weak _Z6UiHookv is overridden by apps/hook.cpp (band 4) from band 1" "$d"

# A ui header that reaches apps, compiled by apps objects only: an inline
# function through a bare declaration, a lambda in an inline variable, and
# an include.
d=$(new_case header_inline)
printf 'int AppsValue();\ninline int UiTwiceApps() { return 2 * AppsValue(); }\n' >"$d/src/ui/twice.h"
printf '#include "ui/twice.h"\nint AppsTwice() { return UiTwiceApps(); }\n' >"$d/src/apps/twice.cpp"
sed -i '1s|$| apps/twice.cpp|' "$d/units"
expect_breach "inline function in a lower header" "ui/twice.h: uses _Z9AppsValuev of apps/apps.cpp (band 4) from band 1" "$d"

d=$(new_case header_lambda)
printf 'int AppsValue();\ninline int (*kUiHook)() = [] { return AppsValue(); };\n' >"$d/src/ui/hookvar.h"
printf '#include "ui/hookvar.h"\nint AppsHook() { return 1; }\n' >"$d/src/apps/hookvar.cpp"
sed -i '1s|$| apps/hookvar.cpp|' "$d/units"
expect_breach "lambda in a lower header" "ui/hookvar.h: uses _Z9AppsValuev of apps/apps.cpp (band 4) from band 1" "$d"

d=$(new_case header_include)
printf '#include "apps/apps.h"\nstruct UiNothing {};\n' >"$d/src/ui/inc.h"
printf '#include "ui/inc.h"\nint AppsInc() { return AppsValue(); }\n' >"$d/src/apps/inc.cpp"
sed -i '1s|$| apps/inc.cpp|' "$d/units"
expect_breach "include in a lower header" "ui/inc.h: includes apps/apps.h (band 4) from band 1" "$d"

# A ui fragment (an X-macro list, which compiles only inside its includer)
# included by apps: it cannot be checked alone nor inside a ui object.
d=$(new_case header_fragment)
printf 'ROW(AppsValue)\n' >"$d/src/ui/rows.h"
printf 'int AppsValue();\n#define ROW(f) int Row() { return f(); }\n#include "ui/rows.h"\n' >"$d/src/apps/rows.cpp"
sed -i '1s|$| apps/rows.cpp|' "$d/units"
expect_breach "fragment of a lower band compiled above" "ui/rows.h: does not compile alone" "$d"

# A ui header whose include of apps stands under a macro only its apps
# includer defines: compiled alone it includes nothing above.
d=$(new_case header_macro_include)
printf '#ifdef APPS_WANT_VALUE\n#include "apps/apps.h"\n#endif\nstruct UiGuarded {};\n' >"$d/src/ui/guarded.h"
printf '#define APPS_WANT_VALUE\n#include "ui/guarded.h"\nint AppsGuarded() { return AppsValue(); }\n' >"$d/src/apps/guarded.cpp"
sed -i '1s|$| apps/guarded.cpp|' "$d/units"
expect_breach "include under a macro its higher includer defines" \
  "ui/guarded.h:2: includes apps/apps.h (band 4) from band 1" "$d"

# A ui header that is a link to an apps header, included in ui.
d=$(new_case header_link)
ln -s ../apps/apps.h "$d/src/ui/linked.h"
printf '#include "ui/linked.h"\nint UiLinked() { return 0; }\n' >"$d/src/ui/linked.cpp"
sed -i '1s|$| ui/linked.cpp|' "$d/units"
expect_breach "lower header that is a link to a higher one" "ui/linked.h: a link to apps/apps.h (band 4) from band 1" "$d"
expect_breach "includer of a link placed by the file it reaches" \
  "ui/linked.cpp: compiled with apps/apps.h (band 4) from band 1" "$d"

# A seam file doing more than forwarding: "name|body of kernel/task_glue.cpp|line: text named".
while IFS='|' read -r name body expected; do
  d=$(new_case "seam_$RANDOM")
  printf 'int AppsValue();\n%b\n' "$body" >"$d/src/kernel/task_glue.cpp"
  expect_breach "seam file with $name" "kernel/task_glue.cpp:$expected" "$d"
done <<'EOF2'
a branch|int TaskGlueValue() { return AppsValue() > 2 ? 2 : AppsValue(); }\nint TaskGlueLimit() {\n  if (AppsValue() > 2) return 2;\n  return AppsValue();\n}|4: 'if' in a seam function
a loop|int TaskGlueValue() {\n  for (int i = 0; i < 3; ++i) AppsValue();\n  return AppsValue();\n}|3: 'for' in a seam function
a local and two statements|int TaskGlueValue() {\n  int v = AppsValue();\n  return v + 1;\n}|3: an assignment in a seam function
a call kept aside|int TaskGlueValue() {\n  AppsValue();\n  return AppsValue();\n}|4: more than one statement in a seam function
state of its own|int g_taskGlueCalls = 0;\nint TaskGlueValue() { return AppsValue(); }|2: a variable that is not const
a switch that computes|int TaskGlueValue(int k) {\n  switch (k) {\n    case 1: AppsValue(); break;\n    default: return AppsValue();\n  }\n}|4: a switch case that does more than return a call
EOF2

# A listed seam that does not exist.
d=$(new_case stale_seam)
echo '| `ui/gone_glue.cpp` | nothing |' >>"$d/src/README.md"
expect_breach "seam list naming a missing file" "README lists the seam ui/gone_glue.cpp, which does not exist" "$d"

if [ "$failures" -gt 0 ]; then
  echo "check-layers-test: $failures planted breaches passed the check"
  exit 1
fi
echo "check-layers-test: every planted breach fails the check"
