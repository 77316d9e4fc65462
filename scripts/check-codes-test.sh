#!/usr/bin/env bash
# Tests the check of named codes (scripts/check_codes.py): a small tree with
# an error box, a message fetcher and a few callers passes it; then each kind
# of bare number is planted in a copy of the tree, one at a time, and the
# check must fail on it and name the line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

base=$work/base
mkdir -p "$base"/{ui,data,numeric,apps,tests}
cat >"$base/ui/errbox.h" <<'SRC'
#pragma once
int ErrBox(int code);
SRC
cat >"$base/ui/errcode.h" <<'SRC'
#pragma once
constexpr unsigned char kErrMa = 3;
constexpr unsigned char kErrMemory = 4;
SRC
cat >"$base/data/msg_ids.h" <<'SRC'
#pragma once
inline constexpr int kMsgOneMomentAbove = 507;
inline constexpr int kMsgOneMomentPlease = 508;
SRC
cat >"$base/ui/msg.h" <<'SRC'
#pragma once
char *MsgText(int id, char *dst, unsigned capacity);
SRC
cat >"$base/numeric/calc.h" <<'SRC'
#pragma once
struct Value;
void CalcFail(Value *out, unsigned char code);
SRC
cat >"$base/apps/screen.cpp" <<'SRC'
#include <initializer_list>
#include "data/msg_ids.h"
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

}  // namespace

// ErrBox(4) in a comment, and "ErrBox(4)" in a string, are no calls.
const char *kHelp = "ErrBox(4)";

void Screen(Value *out, bool ok, int i) {
  ErrBox(kErrMemory);
  ErrBox(0);
  CalcFail(out, ok ? 0 : kErrMa);
  Line(kMsgOneMomentPlease + i, 2);
  Lines({kMsgOneMomentAbove, kMsgOneMomentPlease});
  char text[32];
  for (int k = 0; k < 3; ++k) MsgText(kNotice[k], text, sizeof text);
  Line(-1, 3);
}
SRC
# A test may use numbers: tests/ is not read.
printf 'int ErrBox(int code);\nint TestBox() { return ErrBox(4); }\n' >"$base/tests/box_test.cpp"

out=$(python3 "$here/check_codes.py" "$base") || {
  echo "check-codes-test: the clean tree fails the check:"; echo "$out"; exit 1; }
echo "clean tree: $out"

failures=0
# plant NAME LINE EXPECTED: appends LINE inside a new function of a copy of
# the tree; the check must fail and print a line holding EXPECTED.
plant() {
  local name=$1 code=$2 expected=$3 dir=$work/case$((++cases)) out rc=0
  cp -a "$base" "$dir"
  printf '\nvoid Planted%s(Value *out, bool ok, int i) {\n  (void)out; (void)ok; (void)i;\n  %s\n}\n' \
    "$cases" "$code" >>"$dir/apps/screen.cpp"
  out=$(python3 "$here/check_codes.py" "$dir" 2>&1) || rc=$?
  if [ "$rc" = 1 ] && grep -qF -- "$expected" <<<"$out"; then
    echo "bare number caught: $name"
  else
    echo "BARE NUMBER PASSED: $name (exit $rc, expected a line with '$expected')"
    echo "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}
cases=0
plant "error code" 'ErrBox(4);' "ErrBox(...) takes a bare error code: 4"
plant "hexadecimal code" 'ErrBox(0x1Bu);' "takes a bare error code: 0x1Bu"
plant "code behind casts" 'ErrBox(static_cast<int>((unsigned char)3));' "takes a bare error code: static_cast"
plant "code in a conditional" 'CalcFail(out, ok ? kErrMa : 4);' "CalcFail(...) takes a bare error code: ok ? kErrMa : 4"
plant "call over two lines" 'CalcFail(out,
         3);' "CalcFail(...) takes a bare error code: 3"
plant "message id" 'char t[8]; MsgText(508, t, 8);' "MsgText(...) takes a bare message id: 508"
plant "message id plus an offset" 'char t[8]; MsgText(507 + i, t, 8);' "takes a bare message id: 507 + i"
plant "helper found by its calls" 'Line(694, 2);' "Line(...) takes a bare message id: 694"
plant "braced list to a helper" 'Lines({507, kMsgOneMomentPlease});' "Lines(...) takes a bare message id: {507, kMsgOneMomentPlease}"
plant "table of ids" 'static const int kIds[] = {507, 508}; char t[8]; MsgText(kIds[i], t, 8);' "takes a bare message id: kIds[i]"
plant "new helper found by its name" '} void SheetFail(int row, unsigned code); void Use() { SheetFail(1, 9);' \
  "SheetFail(...) takes a bare error code: 9"

if [ "$failures" -gt 0 ]; then
  echo "check-codes-test: $failures planted bare numbers passed the check"
  exit 1
fi
echo "check-codes-test: every planted bare number fails the check"
