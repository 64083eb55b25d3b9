#!/bin/sh
# tshark that loads no dissector but those its arguments name: a private
# home (so no personal configuration or plugin of this machine's user) and,
# where Wireshark ignores its environment because we run as root, an empty
# folder mounted over the global Lua plugin folder in a mount namespace of
# its own. Without it a Morvane package installed on this machine puts its
# own morvane.lua beside the build's, and tshark refuses the second one.
# Usage: tshark_alone.sh TSHARK-ARGUMENTS...
set -u
private=$(mktemp -d) || exit 1
trap 'rm -rf "$private"' EXIT
mkdir "$private/home" "$private/plugins"
export HOME="$private/home" XDG_CONFIG_HOME="$private/home/.config"
export WIRESHARK_CONFIG_DIR="$private/home/.config/wireshark" WIRESHARK_PLUGIN_DIR="$private/plugins"
global=$(tshark -G folders 2>/dev/null | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')
if [ "$(id -u)" = 0 ] && [ -d "$global" ] &&
   unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private sh -c \
    'mount --bind "$1" "$2" && shift 2 && exec tshark "$@"' sh "$private/plugins" "$global" "$@"
else
  tshark "$@"
fi
