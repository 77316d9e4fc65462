#!/usr/bin/env bash
# Fails when a source file of the calculator system, the window or the tools
# includes a header of a layer above its own. The layers, from the bottom
# (the README's Layout table says the same):
#   1  kernel/ memory/ storage/ ui/ number/ data/  system services, number core, tables
#   2  eval/ numeric/ graph/memory/                evaluator, interpreter, numeric algorithms, graph items
#   3  graph/                                      graph engine, screens and graph applications
#   4  apps/                                       the other applications
#   5  shell/ tools/                               the window and the tools
# A file may include headers of its own layer and the layers below. A layer
# reaches up only through its seam files, named *_glue.cpp and *_glue.h,
# which the check passes over. Tests, benchmarks and fuzz targets sit above
# everything and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

find kernel memory storage ui number data eval numeric graph apps shell tools \
    -type f \( -name '*.cpp' -o -name '*.h' \) ! -name '*_glue.cpp' ! -name '*_glue.h' 2>/dev/null |
  sort | xargs awk '
    # The layer of a path (a source file or an included header); 0 outside them.
    function layer(path) {
      if (path ~ /^(kernel|memory|storage|ui|number|data)\//) return 1
      if (path ~ /^(eval|numeric|graph\/memory)\//) return 2
      if (path ~ /^graph\//) return 3
      if (path ~ /^apps\//) return 4
      if (path ~ /^(shell|tools)\//) return 5
      return 0
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      header = $0
      sub(/^[^"]*"/, "", header)
      sub(/".*$/, "", header)
      own = layer(FILENAME)
      up = layer(header)
      if (own && up > own) {
        printf "%s:%d: includes \"%s\" (layer %d) from layer %d\n", FILENAME, FNR, header, up, own
        bad = 1
      }
    }
    END {
      if (bad) {
        print "upward includes outside the seam files (*_glue.cpp, *_glue.h): route them through the layer'"'"'s seam"
        exit 1
      }
      print "layers hold"
    }'
