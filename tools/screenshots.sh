#!/usr/bin/env bash
# Takes the README's screenshots of the real windows under a virtual X display (Xvfb). The program
# runs from an empty folder with a home of its own, so it makes and uses a fresh per-user store there,
# as on a first start, and never touches a store of yours.
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
cmake --build build --target screenshots >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p docs "$tmp/program" "$tmp/home"
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/screenshots docs "$tmp/program"
# The report once more under a dark palette, in a home of its own.
mkdir -p "$tmp/dark" "$tmp/darkhome"
HOME="$tmp/darkhome" XDG_DATA_HOME="$tmp/darkhome/.local/share" QT_QPA_PLATFORM=xcb QUORLAN_DARK=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/screenshots "$tmp/dark" "$tmp/program"
cp "$tmp/dark/report.png" docs/report-dark.png
ls docs
