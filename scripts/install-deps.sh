#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorlan needs (Debian 12 or newer).
# With --package it adds what building and checking the Debian package needs (lintian).
# Idempotent: when everything is present it prints nothing and changes nothing. When apt fails, its
# own messages are shown.
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libglx-dev libvulkan-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql
  libcsv-dev
  libbenchmark-dev
  fonts-liberation
  xvfb xauth
  poppler-utils
  appstream desktop-file-utils
)
if [ "${1:-}" = "--package" ]; then
  packages+=(lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# apt's output is kept quiet while it works and shown in full when it fails.
if ! { "${sudo_cmd[@]}" apt-get update -qq && \
       "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: installing ${missing[*]} failed (apt's messages above)." >&2
  exit 1
fi
