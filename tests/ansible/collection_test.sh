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
version=$(sed -n 's/^version: *//p' "$tree/galaxy.yml")
for module in tavik_apply tavik_send tavik_settings; do
  ansible-doc "morvane.tavik.$module" >"$work/doc-$module" 2>&1 || fail "ansible-doc $module: $(cat "$work/doc-$module")"
  for part in morvanectl ATTRIBUTES check_mode REQUIREMENTS "SEE ALSO" EXAMPLES "RETURN VALUES"; do
    grep -q -- "$part" "$work/doc-$module" || fail "ansible-doc $module shows no $part"
  done
  # Every returned dictionary says what it contains, one level deep; several examples.
  ansible-doc --json "morvane.tavik.$module" | /usr/bin/python3 -c '
import json, sys
doc = list(json.load(sys.stdin).values())[0]
for key, value in doc["return"].items():
    if value["type"] == "dict" or value.get("elements") == "dict":
        assert "contains" in value, key
        assert all("contains" not in inner for inner in value["contains"].values()), key
assert doc["examples"].count("- name:") >= 3
assert doc["doc"]["attributes"]["check_mode"]["support"] == "full"
' || fail "ansible-doc $module: a returned dictionary without contains, or fewer than three examples"
done
grep -q -- "^- journal" "$work/doc-tavik_send" && fail "tavik_send documents a journal it does not take"
grep -q -- "^- remote_src" "$work/doc-tavik_settings" || fail "tavik_settings documents no remote_src"
(cd "$tree" && ansible-galaxy collection build --output-path "$work" >"$work/build" 2>&1) || fail "ansible-galaxy build: $(cat "$work/build")"
[ -f "$work/morvane-tavik-$version.tar.gz" ] || fail "no collection archive"
tar -tzf "$work/morvane-tavik-$version.tar.gz" >"$work/archive" 2>&1
for part in LICENSE CHANGELOG.rst changelogs/changelog.yaml meta/runtime.yml plugins/action/tavik_apply.py \
            plugins/modules/tavik_settings.py; do
  grep -q -x -- "$part" "$work/archive" || fail "the archive lacks $part"
done
# Debian's ansible-lint, offline, on the collection and its example playbook.
(cd "$tree" && ansible-lint --offline --nocolor -q >"$work/lint" 2>&1) || fail "ansible-lint: $(cat "$work/lint")"
# validate-modules, Debian's ansible-test's own, run with Debian's python3-voluptuous (ansible-test
# itself would first download its tools into a virtual environment).
validate=/usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity/validate-modules
(cd "$tree" && PYTHONPATH="$validate" /usr/bin/python3 "$validate/validate.py" --format json --arg-spec \
  --collection ansible_collections/morvane/tavik --collection-version "$version" plugins/modules/*.py \
  >"$work/validate" 2>&1) || fail "validate-modules: $(cat "$work/validate")"
[ "$(cat "$work/validate")" = "{}" ] || fail "validate-modules: $(cat "$work/validate")"
# runtime-metadata and pep8 the same way (Debian's pycodestyle, with ansible-test's settings).
smell=/usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity/code-smell
(cd "$tree" && /usr/bin/python3 "$smell/runtime-metadata.py" meta/runtime.yml >"$work/runtime" 2>&1) && [ ! -s "$work/runtime" ] ||
  fail "runtime-metadata: $(cat "$work/runtime")"
(cd "$tree" && /usr/bin/python3 -m pycodestyle --max-line-length 160 --config /dev/null \
  --ignore "$(paste -sd, /usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity/pep8/current-ignore.txt)" \
  $(find plugins -name '*.py') >"$work/pep8" 2>&1) || fail "pep8: $(cat "$work/pep8")"
# The tests that run without a network (the others install their tools first).
(cd "$tree" && LC_ALL=C.UTF-8 ansible-test sanity --python "$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
  --test compile --test shebang --test line-endings --test no-assert --test future-import-boilerplate \
  --test metaclass-boilerplate --test no-smart-quotes --test empty-init --test symlinks --test action-plugin-docs \
  --test no-get-exception --test no-illegal-filenames --test replace-urlopen --test use-argspec-type-path \
  --test use-compat-six --test ignores --test no-unicode-literals --test no-basestring --test no-dict-iteritems \
  --test no-dict-iterkeys --test no-dict-itervalues --test no-main-display --test shellcheck >"$work/sanity" 2>&1) ||
  fail "ansible-test sanity: $(cat "$work/sanity")"
# A morvanectl that misbehaves fails the task with a message, never a traceback or a hang:
# stand-ins that print what it never prints, hang, or fail with every device sent.
# fake NAME STATUS LINES...: a stand-in printing the lines and ending with the status.
fake() {
  name=$1 status=$2
  shift 2
  { echo '#!/bin/sh'; for line in "$@"; do printf "printf '%%s\\n' '%s'\n" "$line"; done; echo "exit $status"; } >"$work/$name"
  chmod +x "$work/$name"
}
device='{"target": "192.168.0.8", "values": {}, "result": "sent", "steps": [], "changes": [], "reason": ""}'
summary='{"summary": {"targets": 1, "sent": 1}, "check": false, "status": 0}'
fake list 0 '[1,2]' "$summary"
fake number 0 '42' "$summary"
fake null 0 'null' "$summary"
fake no-result 0 '{"target": "192.168.0.8"}' "$summary"
fake string 0 '"sent"' "$summary"
fake no-summary 0 "$device"
fake journal-lost 1 '{"target": "192.168.0.8", "values": {}, "result": "sent", "steps": [], "changes": [], "reason": "sent, but the journal was not written"}' "$summary"
printf '#!/bin/sh
exec sleep 60
' >"$work/hangs"
chmod +x "$work/hangs"
# task FAKE WANTED [ARGS]: the task fails, its message says WANTED, and no traceback.
task() {
  ansible localhost -m morvane.tavik.tavik_send -a "to=192.168.0.8 command='FC 02 06' morvanectl=$work/$1 ${3:-}" \
    >"$work/task" 2>&1
  grep -q "FAILED" "$work/task" || fail "$1: the task did not fail: $(cat "$work/task")"
  grep -q -- "$2" "$work/task" || fail "$1: no '$2' in $(cat "$work/task")"
  grep -q "Traceback" "$work/task" && fail "$1: a traceback: $(cat "$work/task")"
}
task list "line 1 is no JSON object"
task number "line 1 is no JSON object"
task null "line 1 is no JSON object"
task no-result "line 1 is no device's result"
task string "line 1 is no JSON object"
task no-summary "without its summary line"
task journal-lost "the journal was not written"
task hangs "did not end within the timeout of 2 seconds" "timeout=2"
# A wrong line in the middle: the task fails naming it only once morvanectl has ended its run.
printf '#!/bin/sh\necho 42\nsleep 1\necho "%s"\ntouch "%s"\n' "$(echo "$summary" | sed 's/"/\\"/g')" "$work/ended" >"$work/early"
chmod +x "$work/early"
task early "line 1 is no JSON object"
[ -e "$work/ended" ] || fail "the task ended before morvanectl did"
# Each device's result is returned once, without the steps and values every device
# shares or the list holds; a message names ten failed devices and counts the rest.
{ echo '#!/bin/sh'; echo "cat <<'LINES'"
  for i in $(seq 12); do
    printf '{"target":"10.0.0.%d","values":{"count":"5"},"result":"failed","steps":[{"route":"gateway","bytes":"FC 02 06","copies":2,"meaning":"CAN 설정: 500K"}],"changes":[],"reason":"no answer"}\n' "$i"
  done
  echo "$summary"; echo LINES; echo 'exit 1'; } >"$work/twelve"
chmod +x "$work/twelve"
ansible localhost -o -m morvane.tavik.tavik_send -a "to=192.168.0.8 command='FC 02 06' morvanectl=$work/twelve" >"$work/task" 2>&1
grep -q '"steps"\|"values"' "$work/task" && fail "the devices carry their steps and values: $(cat "$work/task")"
grep -q '"target": "10.0.0.12", *"result": "failed"\|"reason": "no answer", *"result": "failed", *"target": "10.0.0.12"' "$work/task" ||
  fail "the twelfth device is not returned: $(cat "$work/task")"
grep -q "12 of 12 devices failed: 10.0.0.1: no answer; .*10.0.0.10: no answer; and 2 more" "$work/task" ||
  fail "the message does not name ten and count the rest: $(cat "$work/task")"

[ "$failures" -eq 0 ] && echo "the collection: documented, built and sane"
exit "$failures"
