#!/bin/sh
# The collection as Ansible's own tools see it: ansible-doc shows each
# module's documentation, ansible-galaxy builds it, and the sanity tests of
# Debian's ansible-core that need no download pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tree="$work/ansible_collections/morvane/tavik"
mkdir -p "$(dirname "$tree")"
cp -r "$here/../../ansible/morvane/tavik" "$tree"
export ANSIBLE_COLLECTIONS_PATH="$work" ANSIBLE_HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/tmp"
for module in tavik_apply tavik_send; do
  ansible-doc "morvane.tavik.$module" >"$work/doc" 2>&1 || fail "ansible-doc $module: $(cat "$work/doc")"
  grep -q "morvanectl" "$work/doc" || fail "ansible-doc $module shows no documentation"
done
grep -q -- "journal" "$work/doc" && fail "tavik_send documents a journal it does not take"
(cd "$tree" && ansible-galaxy collection build --output-path "$work" >"$work/build" 2>&1) || fail "ansible-galaxy build: $(cat "$work/build")"
[ -f "$work/morvane-tavik-1.0.0.tar.gz" ] || fail "no collection archive"
# The tests that run without a network (the others install their tools first).
(cd "$tree" && LC_ALL=C.UTF-8 ansible-test sanity --python "$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
  --test compile --test shebang --test line-endings --test no-assert --test future-import-boilerplate \
  --test metaclass-boilerplate --test no-smart-quotes --test empty-init --test symlinks >"$work/sanity" 2>&1) ||
  fail "ansible-test sanity: $(cat "$work/sanity")"
[ "$failures" -eq 0 ] && echo "the collection: documented, built and sane"
exit "$failures"
