#!/usr/bin/env bash
# Builds the Debian package (a Release build of the program only, no tests)
# and checks it as Debian's own tools do: lintian with no error and no
# warning, then the desktop entry and the AppStream metainfo it installs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Configured for /usr, as the package installs there: the accessibility module
# then lands in the multiarch library folder, a private one that needs no ldconfig.
cmake -S . -B build/pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/pkg
rm -f build/pkg/quorvane_*.deb
(cd build/pkg && cpack -G DEB >/dev/null)
deb=$(echo build/pkg/quorvane_*.deb)

lintian --fail-on error,warning "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for entry in "$root"/usr/share/applications/*.desktop; do
  # It exits 0 on warnings: any output counts as a failure here.
  report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
  [ -z "$report" ] || { echo "$report"; exit 1; }
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
echo "Package checks passed: $(basename "$deb")"
