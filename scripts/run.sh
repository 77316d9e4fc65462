#!/usr/bin/env bash
# Builds Corvanta and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_BENCH=OFF
# Only the window and what it links: the test programs and fuzz targets are
# the test command's to build.
cmake --build build/release -j "$(nproc)" --target corvanta
exec build/release/shell/corvanta "$@"
