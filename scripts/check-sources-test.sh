#!/usr/bin/env bash
# Tests that every source of the tree is compiled or named as left out: a
# copy of the tree configures cleanly, then one stray source at a time is
# planted where a newcomer might put it, and the configuration must stop
# and name the file. One plant is added after the configuration and must
# stop the next build, as the look is redone at each build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree"
# The tracked files and the new ones not ignored, as they are in the tree now.
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$root" && tar -cf - --null -T -) | tar -xf - -C "$tree"

configure() {
  cmake -S "$tree" -B "$tree/build" -G Ninja "$@" 2>&1
}

out=$(configure) || { echo "check-sources-test: the clean tree does not configure:"; echo "$out"; exit 1; }
echo "clean tree configures"

failures=0
# expect_stop NAME TEXT OUT RC: the configuration must have failed naming TEXT.
expect_stop() {
  local name=$1 expected=$2 out=$3 rc=$4
  # CMake wraps its messages: the words are compared, not the lines.
  if [ "$rc" != 0 ] && tr -s ' \n' '  ' <<<"$out" | grep -qF -- "$expected"; then
    echo "stray source caught: $name"
  else
    echo "STRAY SOURCE PASSED: $name (exit $rc, expected a line with '$expected')"
    echo "$out" | tail -20 | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

# plant NAME FILE: FILE (from the top of the tree) is written, the tree is
# configured again, and FILE must be named; then FILE goes.
plant() {
  local name=$1 file=$2 out rc=0 made
  made=$(cd "$tree" && d=$(dirname "$file"); while [ ! -d "$d" ]; do top=$d; d=$(dirname "$d"); done; echo "${top:-}")
  mkdir -p "$tree/$(dirname "$file")"
  echo "int StrayValue() { return 1; }" >"$tree/$file"
  out=$(configure) || rc=$?
  expect_stop "$name" " $file " "$out" "$rc"
  rm -f "$tree/$file"
  [ -z "$made" ] || rm -rf "${tree:?}/$made"
}

plant "a .cc among an application's .cpp files" apps/calc/stray.cc
plant "a .cpp directly in apps/" apps/stray.cpp
plant "a .cpp in an application folder no list names" apps/newapp/stray.cpp
plant "a .cpp in a new folder of data/" data/newsub/stray.cpp
plant "a .cpp in a new top-level folder" newtop/stray.cpp
plant "a header alone in a new top-level folder" newtop/stray.h
plant "a .c file in a library folder" number/stray.c
plant "a .cxx in a folder of the library" graph/conics/stray.cxx
plant "a test in a folder of tests/ no area names" tests/newarea/stray_test.cpp
plant "a file in a subfolder of the test support" tests/support/sub/stray.cpp
plant "a .cpp in a subfolder of the window" shell/sub/stray.cpp
plant "a fuzz target no line adds" fuzz/stray.cpp
plant "a tool no line adds" tools/stray.cpp
plant "a benchmark written as .cc" bench/stray.cc
plant "a .cpp at the top of the tree" x.cpp
plant "a .cc at the top of the tree" stray.cc
plant "a .cpp in a top folder whose name starts with build" buildtools/x.cpp
plant "a generator in a top folder builder/" builder/gen.cpp
plant "a .cpp in a hidden top folder" .tools/x.cpp
plant "a .C (C++ to GCC)" apps/calc/x.C
plant "a .CPP" number/x.CPP
plant "a .c++" graph/x.c++
plant "a .cp" ui/x.cp
plant "a preprocessed C++ source (.ii)" apps/calc/x.ii
plant "an .ipp header alone" newtop/x.ipp
plant "a .tpp header alone" tools/sub/x.tpp

# A folder holding a CMakeCache.txt is another build and is not read.
mkdir -p "$tree/out/gen"
touch "$tree/out/CMakeCache.txt"
echo "int Generated() { return 1; }" >"$tree/out/gen/made.cpp"
rc=0; out=$(configure) || rc=$?
if [ "$rc" = 0 ]; then
  echo "a folder holding a CMakeCache.txt is not read"
else
  echo "A BUILD FOLDER WAS READ: out/ (exit $rc)"; echo "$out" | tail -20 | sed 's/^/  /'
  failures=$((failures + 1))
fi
rm -rf "${tree:?}/out"

# set_left_out ENTRIES: CORVANTA_LEFT_OUT of the tree's CMakeLists.txt.
set_left_out() {
  cp "$work/CMakeLists.txt" "$tree/CMakeLists.txt"
  sed -i "s|^set(CORVANTA_LEFT_OUT \"\")|set(CORVANTA_LEFT_OUT $1)|" "$tree/CMakeLists.txt"
  grep -q "CORVANTA_LEFT_OUT $1" "$tree/CMakeLists.txt" || { echo "check-sources-test: no leave-out list found"; exit 1; }
}
cp "$tree/CMakeLists.txt" "$work/CMakeLists.txt"

# A folder entry would hide a stray added below it later: it is refused, with
# or without its trailing slash, and names the folder.
mkdir -p "$tree/tools/old"
echo "int Old() { return 1; }" >"$tree/tools/old/kept.cpp"
echo "int StrayValue() { return 1; }" >"$tree/tools/old/stray.cpp"
set_left_out tools/old/
rc=0; out=$(configure) || rc=$?
expect_stop "a folder entry of the leave-out list" "CORVANTA_LEFT_OUT (CMakeLists.txt) names the folder tools/old/" "$out" "$rc"
set_left_out tools/old
rc=0; out=$(configure) || rc=$?
expect_stop "a folder entry without its trailing slash" "CORVANTA_LEFT_OUT (CMakeLists.txt) names the folder tools/old:" "$out" "$rc"
# Its files named one by one, a stray added beside them is still caught.
set_left_out tools/old/kept.cpp
rc=0; out=$(configure) || rc=$?
expect_stop "a stray beside a file named in the leave-out list" " tools/old/stray.cpp " "$out" "$rc"
rm -rf "${tree:?}/tools/old"
cp "$work/CMakeLists.txt" "$tree/CMakeLists.txt"

# A file named in the leave-out list passes; the entry naming nothing fails.
sed -i 's|^set(CORVANTA_LEFT_OUT "")|set(CORVANTA_LEFT_OUT tools/scratch.cpp)|' "$tree/CMakeLists.txt"
grep -q "CORVANTA_LEFT_OUT tools/scratch.cpp" "$tree/CMakeLists.txt" || { echo "check-sources-test: no leave-out list found"; exit 1; }
echo "int Scratch() { return 1; }" >"$tree/tools/scratch.cpp"
if out=$(configure); then
  echo "a source named in the leave-out list passes"
else
  echo "NAMED SOURCE STOPPED THE CONFIGURATION: tools/scratch.cpp"; echo "$out" | tail -20 | sed 's/^/  /'
  failures=$((failures + 1))
fi
rm "$tree/tools/scratch.cpp"
rc=0; out=$(configure) || rc=$?
expect_stop "an entry of the leave-out list that leaves out nothing" \
  "CORVANTA_LEFT_OUT (CMakeLists.txt) names tools/scratch.cpp, which leaves out no source" "$out" "$rc"
cp "$work/CMakeLists.txt" "$tree/CMakeLists.txt"
configure >/dev/null

# Added after the configuration: the next build looks again and stops, in a
# folder of the tree, at its top, and in a top folder made since.
late() {
  local name=$1 file=$2 rc=0 out
  mkdir -p "$tree/$(dirname "$file")"
  echo "int StrayValue() { return 1; }" >"$tree/$file"
  out=$(cmake --build "$tree/build" --target build.ninja 2>&1) || rc=$?
  expect_stop "$name" " $file " "$out" "$rc"
  rm -f "$tree/$file"
  configure >/dev/null
}
late "a source added after the configuration, at the next build" apps/calc/late.cc
late "a source added at the top after the configuration" late.cpp
late "a source added in a new top folder after the configuration" latetop/x.cpp
late "a source added in that folder once the configuration knows it" latetop/y.cpp
rm -rf "${tree:?}/latetop"

if [ "$failures" != 0 ]; then
  echo "check-sources-test: $failures stray sources passed"
  exit 1
fi
echo "check-sources-test: every stray source stops the configuration"
