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
