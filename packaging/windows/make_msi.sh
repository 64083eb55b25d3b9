#!/bin/sh
# Writes the Windows installer of a Windows build with wixl (msitools).
# Usage: make_msi.sh SOURCE_DIR BUILD_DIR VERSION OUT.msi
# The product code is the version's own (the same for every build of it);
# the upgrade code, in morvane.wxs, is the same for every version.
set -eu
source_dir=$1 build=$2 version=$3 out=$4
product=$(/usr/bin/python3 -c "import uuid, sys; print(str(uuid.uuid5(uuid.UUID('0cdce982-ebe3-4735-8e1d-c9c72a0b3cf3'), 'Morvane ' + sys.argv[1])).upper())" "$version")
mkdir -p "$build/guide"
for language in ko en; do
  /usr/bin/python3 "$source_dir/packaging/windows/render_guide.py" "$source_dir/docs/guide.$language.md" "$build/guide/guide.$language.html" "Morvane"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$out"
# wixl reads its sources by paths relative to where it runs.
(cd "$source_dir" && wixl -a x64 -D Version="$version" -D ProductCode="$product" -D Source=. \
   -D Build="$(realpath --relative-to="$source_dir" "$build")" -o "$work/morvane.msi" packaging/windows/morvane.wxs)
# wixl takes no Environment element: the row that puts the command-line
# programs' folder at the end of the system PATH while the Path feature is
# installed ("=-*": set, removed with its component, a system variable;
# "[~];": after what is there), and the two standard actions that carry it
# out added to the table wixl wrote (an import replaces a table whole).
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\nPathEntry\t=-*PATH\t[~];[INSTALLDIR]\tPathEntry\n' \
  > "$work/Environment.idt"
msiinfo export "$work/morvane.msi" InstallExecuteSequence | tr -d '\r' > "$work/InstallExecuteSequence.idt"
printf 'RemoveEnvironmentStrings\t\t3300\nWriteEnvironmentStrings\t\t5200\n' >> "$work/InstallExecuteSequence.idt"
msibuild "$work/morvane.msi" -i "$work/Environment.idt" -i "$work/InstallExecuteSequence.idt"
mv "$work/morvane.msi" "$out"
