#!/bin/sh
# Runs a command in a mount namespace of its own whose mounts stay in it.
# Where / is a mount point, "--propagation private" makes them so; in a
# chroot (a fresh machine's check runs the suite in one) / is none, so the
# namespace makes the mounts under /dev private itself, and a test's own
# mounts go under /dev: a tmpfs in /dev/shm, a devpts on /dev/pts.
# Exit 98 when no such namespace can be had here.
# Usage: private_mounts.sh COMMAND [ARGUMENTS...]
if unshare --mount --propagation private true 2>/dev/null; then
  exec unshare --mount --propagation private "$@"
fi
if unshare --mount --propagation unchanged sh -c 'mount --make-rprivate /dev' 2>/dev/null; then
  exec unshare --mount --propagation unchanged sh -c 'mount --make-rprivate /dev && exec "$@"' sh "$@"
fi
exit 98
