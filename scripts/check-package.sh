#!/bin/sh
# Builds the Debian package, validates what it installs, installs it into a
# fresh root and runs the program from there. Run by the test command.
set -eu
cd "$(dirname "$0")/.."
deb=$(sh scripts/package.sh | tail -n 1)

desktop-file-validate packaging/org.morvane.Morvane.desktop
appstreamcli validate --no-net packaging/org.morvane.Morvane.metainfo.xml
lintian --fail-on error "$deb"

# A fresh root of its own: an empty dpkg database, the package unpacked and
# recorded there; its dependencies are checked against this machine's.
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.dpkg.log"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" >"$root.dpkg.log" 2>&1 || { cat "$root.dpkg.log"; exit 1; }
apt-get install --simulate -q "./$deb" >/dev/null
version=$("$root/usr/bin/morvane" --version)
test "$version" = "Morvane 1.0"
test "$("$root/usr/bin/morvanectl" --version)" = "morvanectl 1.0"
test "$("$root/usr/bin/morvane-sim" --version)" = "morvane-sim 1.0"
for file in usr/share/applications/org.morvane.Morvane.desktop usr/share/metainfo/org.morvane.Morvane.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/org.morvane.Morvane.png usr/share/man/man1/morvane.1.gz \
            usr/share/man/man1/morvanectl.1.gz usr/share/man/man1/morvane-sim.1.gz \
            usr/share/ansible/collections/ansible_collections/morvane/tavik/plugins/modules/tavik_apply.py \
            "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wireshark/plugins/morvane.lua"; do
  test -f "$root/$file"
done
echo "package: $(basename "$deb") validated, installed into a fresh root, '$version' runs from it"
