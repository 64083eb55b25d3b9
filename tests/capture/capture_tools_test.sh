#!/bin/sh
# Our capture, candump log and recordings opened by the tools engineers use:
#   tshark       every packet as the log has it (kind, time, ends, ports,
#                lengths, bytes kept, comment), none malformed; and with the
#                dissector each command's meaning in the log's words
#   python-can   the candump log's frames (time, interface, identifier, data, direction)
#   log2asc      the candump log converted, frame for frame
#   SIGKILL      a recording killed mid-way still opens, whole up to its last event
# Usage: capture_tools_test.sh CAPTURE_FIXTURE DISSECTOR.lua
set -eu
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
here=$(cd "$(dirname "$0")" && pwd)
fixture=$(absolute "$1")
dissector=$(absolute "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# What a tool said on standard error, less tshark's word on running as root.
complaints() { grep -v "^Running as user" "$1" || true; }
# Only the dissector under test: not one a package installed on this machine.
tshark() { sh "$here/../tools/tshark_alone.sh" "$@"; }

"$fixture" write "$dir"
cd "$dir"

# One line per packet, in the fixture's expected shape.
packets() {
  tshark -r events.pcapng "$@" -T fields -E separator=/t -E occurrence=f \
    -e frame.protocols -e frame.time_epoch -e ip.src -e ip.dst -e udp.srcport -e udp.dstport -e udp.length \
    -e data.data -e frame.comment -e frame.interface_name -e can.id -e can.len -e systemd_journal.message 2>tshark.err |
  awk -F'\t' 'BEGIN { OFS = "\t" }
    { time = substr($2, 1, length($2) - 3) }
    $1 ~ /:udp/  { print "udp", time, $3, $4, $5, $6, $7, $8, $9; next }
    $1 ~ /^can/  { print "can", time, $10, $11, $12, $8, $9; next }
    $1 ~ /systemd_journal/ { print "note", time, $13; next }
    { print "other", $0 }'
}

# Without the dissector: the bytes as data, every field as recorded.
packets > seen.tsv
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "note" { print; next } { NF = NF - 1; print }' expected-packets.tsv > expected.tsv
if ! cmp -s expected.tsv seen.tsv; then
  fail "tshark does not show the packets as the log has them"; diff expected.tsv seen.tsv | head -20
fi
[ -z "$(complaints tshark.err)" ] || fail "tshark complained: $(complaints tshark.err)"
malformed=$(tshark -r events.pcapng -Y _ws.malformed -T fields -e frame.number 2>malformed.err; complaints malformed.err)
[ -z "$malformed" ] || fail "malformed packets: $malformed"

# With the dissector: each command's meaning in the log's words, nothing malformed, no script error.
tshark -X "lua_script:$dissector" -r events.pcapng -T fields -e morvane.meaning 2>lua.err > meanings.tsv
awk -F'\t' '{ print ($1 == "note" ? "" : $NF) }' expected-packets.tsv > expected-meanings.tsv
if ! cmp -s expected-meanings.tsv meanings.tsv; then
  fail "the dissector's meanings differ from the log's"; diff expected-meanings.tsv meanings.tsv | head -20
fi
[ -z "$(complaints lua.err)" ] || fail "the dissector complained: $(complaints lua.err)"
tshark -X "lua_script:$dissector" -r events.pcapng -V > verbose.txt 2>&1
if grep -E "Malformed|Lua Error|Dissector bug" verbose.txt | head -5 | grep .; then fail "the dissector breaks a packet"; fi
grep -q "CAN 설정: 1M" verbose.txt || fail "the dissector's tree lacks the gateway's CAN rate"

# A remote (RTR) frame for 0x614, as a bus or an adapter may carry one, asks for data: no command.
/usr/bin/python3 - > remote.pcapng <<'PY'
import struct, sys
def block(kind, body):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 12 + len(body)) + body + struct.pack("<I", 12 + len(body))
frames = [struct.pack("!IB3x8s", 0x40000614, dlc, b"") for dlc in (0, 2)]
sys.stdout.buffer.write(block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1)) +
                        block(1, struct.pack("<HHI", 227, 0, 0)) +
                        b"".join(block(6, struct.pack("<IIIII", 0, 0, 0, 16, 16) + f) for f in frames))
PY
remote=$(tshark -X "lua_script:$dissector" -r remote.pcapng -T fields -e morvane.meaning 2>remote.err | sort -u)
[ "$remote" = "CAN 0x614, 원격 요청 프레임 (명령 아님)" ] || fail "remote frames read as: $remote $(complaints remote.err)"

# The longest datagram UDP carries, to the gateway's port, opening as an envelope
# and as a gateway command would: neither, and not malformed. (The dissector
# reads only the bytes a command can have: by hand, 0.2 ms for such a datagram.)
/usr/bin/python3 - > long.pcapng <<'PY'
import struct, sys
def block(kind, body):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 12 + len(body)) + body + struct.pack("<I", 12 + len(body))
def datagram(payload):
    udp = struct.pack("!HHHH", 6500, 8000, 8 + len(payload), 0) + payload
    return struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0,
                       bytes([192, 168, 0, 1]), bytes([192, 168, 0, 8])) + udp
packets = [datagram(bytes([0, 0, 6, 0x14, 0xFF]) + bytes(65502)), datagram(bytes([0xFC, 0x02, 0x05]) + bytes(65504))]
sys.stdout.buffer.write(block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1)) +
                        block(1, struct.pack("<HHI", 228, 0, 0)) +
                        b"".join(block(6, struct.pack("<IIIII", 0, 0, 0, len(p), len(p)) + p) for p in packets))
PY
long=$(tshark -X "lua_script:$dissector" -r long.pcapng -Y "not _ws.malformed" -T fields -e frame.number -e morvane.meaning 2>long.err)
[ "$long" = "$(printf '1\t알 수 없는 명령\n2\t알 수 없는 명령')" ] || fail "the longest datagrams read as: $long $(complaints long.err)"

# python-can reads the candump log frame for frame.
/usr/bin/python3 - events.log > frames.tsv <<'PY'
import sys
import can
for m in can.CanutilsLogReader(sys.argv[1]):
    print("%.6f\t%s\t%x\t%s\t%s" % (m.timestamp, m.channel, m.arbitration_id, m.data.hex(), "R" if m.is_rx else "T"))
PY
cmp -s expected-frames.tsv frames.tsv || { fail "python-can reads other frames"; diff expected-frames.tsv frames.tsv | head; }

# can-utils' log2asc converts every frame, with its data.
log2asc -I events.log -O events.asc 192.168.0.8-can 192.168.0.9-can COM3 COM4
asc_frames=$(grep -c " 614 " events.asc || true)
[ "$asc_frames" -eq "$(wc -l < expected-frames.tsv)" ] || fail "log2asc converted $asc_frames frames"
grep -q "614 .* d 8 20 10 48 45 4C 4C 4F 21" events.asc || fail "log2asc lost a frame's data"

# A recording killed at an arbitrary moment opens, whole up to its last event:
# written event by event (morvanectl) or a few at a time (the log window).
for run in record:recording.pcapng record:recording.tsv record-beside:beside.pcapng record-beside:beside.tsv; do
  mode=${run%%:*}
  file=${run#*:}
  "$fixture" "$mode" "$file" > started &
  recorder=$!
  while [ ! -s started ]; do sleep 0.05; done
  sleep 0.4
  kill -KILL "$recorder"
  wait "$recorder" 2>/dev/null || true
  rm -f started
  case $file in
  *.pcapng)
    count=$(tshark -r "$file" -T fields -e frame.number 2>kill.err | wc -l)
    [ -z "$(complaints kill.err)" ] || fail "the killed $mode recording does not open whole: $(complaints kill.err)"
    [ "$count" -ge 50 ] || fail "the killed $mode recording holds $count packets";;
  *)
    [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || fail "the killed $mode text recording ends mid-line"
    [ "$(wc -l < "$file")" -ge 50 ] || fail "the killed $mode text recording holds $(wc -l < "$file") lines";;
  esac
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "capture tools: tshark, the dissector, python-can, log2asc and a killed recording all read our files"
