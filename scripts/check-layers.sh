#!/usr/bin/env bash
# Fails when an object of the build was compiled with a header of a higher
# layer or refers to a symbol a higher layer defines, outside the seam files
# the README lists, when a weak default is overridden by a strong definition
# in a higher layer, when a lower layer's header (compiled alone, inline
# functions kept) includes or names a higher layer, or when an object or
# static library lies in no layer; and, read from the sources, when a lower
# file writes an include of a higher layer under any condition, a file is a
# link into another layer, or a seam file does more than forward.
# Reads a built tree (default build/release): the headers as the compiler
# resolved them and the symbols of each object, so how an include is written
# does not matter. scripts/check_layers.py says how;
# scripts/check-layers-test.sh tests it on planted breaches.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/check_layers.py "${1:-build/release}"
