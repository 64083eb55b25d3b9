#!/bin/sh
# Builds the Debian packages, validates what they install, installs them into
# a fresh root and runs the programs from there. Run by the test command.
set -eu
cd "$(dirname "$0")/.."
built=$(sh scripts/package.sh)
collection=$(echo "$built" | grep 'morvane-tavik-.*\.tar\.gz$')
tools=$(echo "$built" | grep '/morvane-tools_.*\.deb$')
window=$(echo "$built" | grep '/morvane_.*\.deb$')

desktop-file-validate packaging/org.morvane.Morvane.desktop
appstreamcli validate --no-net packaging/org.morvane.Morvane.metainfo.xml
lintian --fail-on error "$tools" "$window"
# A line's computer installs the tools alone: nothing of Qt or of the fonts.
depends=$(dpkg-deb -f "$tools" Depends)
if echo "$depends" | grep -E -q 'qt|libQt|fonts-|libgl|libx'; then
  echo "morvane-tools depends on the window's packages: $depends" >&2
  exit 1
fi
dpkg-deb -f "$window" Depends | grep -q "morvane-tools (= 1.0)"
tar -tzf "$collection" | grep -q -x plugins/modules/tavik_settings.py

# A fresh root of its own: an empty dpkg database, the packages unpacked and
# recorded there (the tools first, alone); their dependencies are checked
# against this machine's.
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.dpkg.log"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --log=/dev/null -i "$tools" >"$root.dpkg.log" 2>&1 || { cat "$root.dpkg.log"; exit 1; }
test "$("$root/usr/bin/morvanectl" --version)" = "morvanectl 1.0"
test "$("$root/usr/bin/morvane-sim" --version)" = "morvane-sim 1.0"
test ! -e "$root/usr/bin/morvane"
dpkg --root="$root" --force-depends --log=/dev/null -i "$window" >"$root.dpkg.log" 2>&1 || { cat "$root.dpkg.log"; exit 1; }
apt-get install --simulate -q "./$tools" "./$window" >/dev/null
version=$("$root/usr/bin/morvane" --version)
test "$version" = "Morvane 1.0"
for file in usr/share/applications/org.morvane.Morvane.desktop usr/share/metainfo/org.morvane.Morvane.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/org.morvane.Morvane.png usr/share/man/man1/morvane.1.gz \
            usr/share/man/man1/morvanectl.1.gz usr/share/man/man1/morvane-sim.1.gz \
            usr/share/ansible/collections/ansible_collections/morvane/tavik/plugins/modules/tavik_settings.py \
            usr/share/doc/morvane/copyright usr/share/doc/morvane-tools/copyright \
            "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wireshark/plugins/morvane.lua"; do
  test -f "$root/$file"
done
echo "packages: $(basename "$tools") ($depends) and $(basename "$window") validated, installed into a fresh root," \
  "'$version' runs from it; $(basename "$collection") built"
