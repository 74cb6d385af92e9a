#!/usr/bin/env bash
# Takes the README's screenshots of the real windows under a virtual X display (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
cmake --build build --target screenshots >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/screenshots docs "$tmp"
ls docs
