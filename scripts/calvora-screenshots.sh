#!/usr/bin/env bash
# Takes whole-screen PNGs of the workbench's main states for review, under a
# virtual X server (xvfb-run): start, an imported request, a finished run,
# raw seconds, an open menu, a modal box, the licence window, the question
# about a changed request, the box telling at close that the state file
# cannot be written and the boxes refusing a count typed past its range, a
# probability past 1 and a date past the last point in time.
#
#   scripts/calvora-screenshots.sh DIR
#
# Builds the helper program calvora_screenshots in BUILD_DIR (default build,
# configured if needed) and writes DIR/01-start.png ... into DIR (created if
# missing). The workbench runs in a temporary directory, so no state file of
# the caller's is read or written.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 1
fi
mkdir -p "$1"
out_dir=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target calvora_screenshots -j"${JOBS:-3}"
program=$(find "$build_dir/tools/calvora" -name calvora_screenshots -type f -perm -u+x | head -n 1)
if [ -z "$program" ]; then
  echo "calvora_screenshots was not built in $build_dir" >&2
  exit 1
fi
TZ=${TZ:-UTC} QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${SCREEN:-1600x1000}x24" "$program" "$out_dir"
ls -1 "$out_dir"/*.png
