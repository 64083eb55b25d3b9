#!/bin/sh
# Runs a test in a network namespace of its own: loopback up and the default
# gateway address 192.168.0.8 made local (and 192.168.0.9, for a second
# gateway), so datagrams to them stay on this machine and parallel tests never
# share ports 6500 and 8000.
set -e
if [ "${1:-}" = "--inside" ]; then
  shift
  ip link set lo up
  ip addr add 192.168.0.8/32 dev lo
  ip addr add 192.168.0.9/32 dev lo
  exec "$@"
fi
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- "$0" --inside "$@"
fi
exec unshare --map-root-user --net -- "$0" --inside "$@"
