#!/usr/bin/env bash
# Builds Quorlan's Debian package and checks it as a user would meet it: the staged install
# (desktop entry, icon, AppStream metadata and manual page in place and valid), lintian without
# errors, then the package installed on this machine with apt and the installed program started under
# a virtual display (Xvfb) with an empty home, where it must keep running and make its per-user store.
# The package is removed again at the end unless KEEP=1. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

bash scripts/install-deps.sh --package
make build BUILD="$build"
(cd "$build" && ctest -R '^install_staged$' --output-on-failure)

rm -f "$build"/quorlan_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorlan_*.deb)
echo "== lintian $deb"
lintian --fail-on error --display-level '>=warning' "$deb"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "== apt-get install $deb"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "./$deb" >/dev/null
cleanup() {
  if [ "${KEEP:-0}" != 1 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quorlan >/dev/null || true
  fi
  rm -rf "$home"
}
home=$(mktemp -d)
trap cleanup EXIT

desktop-file-validate /usr/share/applications/com.harwend.Quorlan.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.harwend.Quorlan.metainfo.xml >/dev/null
test -f /usr/share/icons/hicolor/scalable/apps/com.harwend.Quorlan.svg
test -f /usr/share/man/man1/quorlan.1.gz
exe=$(command -v quorlan)
test "$exe" = /usr/bin/quorlan

echo "== starting $exe under Xvfb"
status=0
HOME="$home" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash -c '"$1" & pid=$!; sleep 6; if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; exit 0; fi; wait "$pid"; exit 1' \
  _ "$exe" || status=$?
if [ "$status" -ne 0 ]; then
  echo "check-package: the installed program did not keep running" >&2
  exit 1
fi
if [ ! -s "$home/.local/share/Harwend/Quorlan/tvok.mdb" ]; then
  echo "check-package: the installed program made no per-user store" >&2
  exit 1
fi
echo "check-package: $deb builds, passes lintian, installs and starts"
