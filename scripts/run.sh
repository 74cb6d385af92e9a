#!/usr/bin/env bash
# Starts Quorlan, or explains in one line why it cannot open a window here.
set -u
exe=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Quorlan needs a graphical display and none is available here; run it under a virtual one: xvfb-run -a make run" >&2
  exit 1
fi
exec "$exe"
