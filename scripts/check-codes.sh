#!/usr/bin/env bash
# Fails when an error code or a message id is handed to a helper as a bare
# number (ErrBox(4), ProgFail(run, 3), TextPrintMessage(694, 1, 2) ...) or a
# code is returned as one (return 4;) in the sources outside tests/: the
# codes are named in ui/errcode.h, the message ids in data/msg_ids.h. Reads the sources, not a build.
# scripts/check_codes.py says how; scripts/check_codes_test.py tests it on
# planted bare numbers.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/check_codes.py "${1:-.}"
