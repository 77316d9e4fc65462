#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# fonts-motoya-l-cedar is the smallest installed Japanese font that draws
# every Japanese text of the window (the key log's questions, the Japanese
# pop-up menu); without one they show as empty squares. twm is the small
# window manager the walk frames the windows with (it needs xfonts-base for
# its fixed font); x11-utils brings xwininfo, which reads the frames.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libintelrdfpmath-dev fonts-dejavu-core fonts-motoya-l-cedar xvfb xdotool clang libclang-rt-dev
          binutils-sh4-linux-gnu python3-mpmath twm xfonts-base x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
