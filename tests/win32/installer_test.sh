#!/bin/sh
# The Windows installer under Wine, in a private prefix that has never seen
# Morvane (private_prefix.sh): a silent install puts the three programs under
# Program Files\Morvane, the Start menu entries, the uninstall entry with its
# version and the programs' folder on the system PATH, and the optional
# dissector where Wireshark loads it; the installed window program answers
# --version; a newer version upgrades it in place (one entry, the new
# files); a silent removal leaves none of it.
# Usage: installer_test.sh BUILD_DIR
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=$1
version=$(sed -n 's/^inline constexpr std::string_view kMorvaneVersion = "\(.*\)";$/\1/p' "$build/generated/base/version.h")
newer="$version.1"
wine() { sh "$root/scripts/wine-run.sh" "$@"; }
drive="$MORVANE_WINEPREFIX/drive_c"
programs="$drive/Program Files/Morvane"
fail() { echo "installer_test: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/Morvane-$version-x64.msi" "$work/old.msi"
sh "$root/packaging/windows/make_msi.sh" "$root" "$build" "$newer" "$work/new.msi"

uninstall_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {key=$0} /DisplayName +REG_SZ +Morvane$/ {print key}'
}
entry_value() {  # the uninstall entry's value $1
  wine reg query "$(uninstall_entries)" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name {print $3}'
}
system_path() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH 2>/dev/null | tr -d '\r' |
    awk '$1 == "PATH" {sub(/^ *PATH +REG_EXPAND_SZ +/, ""); print}'
}
menu() { find "$drive" -path '*Start Menu/Programs/Morvane/*' -name '*.lnk' | sort; }

echo "== install $version, with the dissector"
wine msiexec /i "$(wine winepath -w "$work/old.msi" 2>/dev/null | tr -d '\r')" /qn ADDLOCAL=Main,Path,Dissector
for program in morvane.exe morvanectl.exe morvane-sim.exe; do
  cmp "$programs/$program" "$build/$program" || fail "$program not installed as built"
done
[ -f "$programs/doc/guide.ko.html" ] && [ -f "$programs/doc/guide.en.html" ] || fail "no user guide"
for picture in $(grep -oh 'images/[a-z-]*\.png' "$root/docs/guide.ko.md" "$root/docs/guide.en.md" | sort -u); do
  cmp "$programs/doc/$picture" "$root/docs/$picture" || fail "the guide's $picture not installed"
done
[ -f "$drive/Program Files/Wireshark/plugins/morvane.lua" ] || fail "no dissector in Wireshark's plugin folder"
[ "$(menu | wc -l)" -eq 3 ] || fail "Start menu entries: $(menu)"
[ "$(uninstall_entries | wc -l)" -eq 1 ] || fail "uninstall entries: $(uninstall_entries)"
[ "$(entry_value DisplayVersion)" = "$version" ] || fail "uninstall entry's version: $(entry_value DisplayVersion)"
[ "$(entry_value Publisher)" = "The" ] || fail "uninstall entry's publisher"  # "The Morvane team", first word
case "$(system_path)" in *'C:\Program Files\Morvane\'*) ;; *) fail "not on the PATH: $(system_path)" ;; esac
[ "$(wine 'C:\Program Files\Morvane\morvane.exe' --version | tr -d '\r')" = "Morvane $version" ] ||
  fail "the installed morvane.exe --version"

echo "== upgrade to $newer"
touch -d '2000-01-01' "$programs/morvane.exe"  # an old file, to see it replaced
wine msiexec /i "$(wine winepath -w "$work/new.msi" 2>/dev/null | tr -d '\r')" /qn
[ "$(uninstall_entries | wc -l)" -eq 1 ] || fail "after the upgrade, uninstall entries: $(uninstall_entries)"
[ "$(entry_value DisplayVersion)" = "$newer" ] || fail "after the upgrade, version $(entry_value DisplayVersion)"
[ -n "$(find "$programs/morvane.exe" -newermt 2001-01-01)" ] || fail "morvane.exe not replaced by the upgrade"
[ "$(menu | wc -l)" -eq 3 ] || fail "after the upgrade, Start menu entries: $(menu)"
[ "$(system_path | grep -o 'Morvane' | wc -l)" -eq 1 ] || fail "after the upgrade, PATH: $(system_path)"

echo "== remove"
wine msiexec /x "$(wine winepath -w "$work/new.msi" 2>/dev/null | tr -d '\r')" /qn
[ ! -e "$programs" ] || fail "left behind: $(find "$programs")"
[ ! -e "$drive/Program Files/Wireshark/plugins/morvane.lua" ] || fail "the dissector left behind"
[ -z "$(menu)" ] || fail "Start menu entries left: $(menu)"
[ -z "$(uninstall_entries)" ] || fail "uninstall entries left: $(uninstall_entries)"
case "$(system_path)" in *Morvane*) fail "left on the PATH: $(system_path)" ;; esac
echo "installer_test: installed, upgraded and removed"
