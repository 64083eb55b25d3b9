#!/bin/sh
# Runs a command with an X display of its own (Xvfb on a free number), as
# Wine's windows need one.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
