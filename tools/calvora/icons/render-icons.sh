#!/usr/bin/env bash
# Renders the workbench's icons anew from Debian's
# fonts-material-design-icons-iconfont into this directory.
# Usage: tools/calvora/icons/render-icons.sh [build directory]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../../build}"
font=/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
cmake --build "$build" --target calvora_render_icons
QT_QPA_PLATFORM=offscreen "$build/tools/calvora/calvora_render_icons" "$font" "$here"
