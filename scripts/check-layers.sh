#!/usr/bin/env bash
# Fails when an object of the calculator system, the window or the tools was
# compiled with a header of a higher layer or refers to a symbol a higher
# layer defines, outside the seam files (*_glue.cpp). Reads a built tree
# (default build/release): the headers as the compiler resolved them and the
# symbols of each object, so how an include is written does not matter.
# scripts/check_layers.py says how.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/check_layers.py "${1:-build/release}"
