#!/usr/bin/env bash
# Starts the real program under a virtual X server with a landscape on its command line, waits
# for its window, ends it with the Escape key and checks that it shut down cleanly.
# Usage: smoketest.sh <quorvant binary>
set -euo pipefail
binary=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p enginefiles guifiles "landscapes/Smoke test"
printf '<width>1024</width>\r\n<height>768</height>\r\n<format>22</format>\r\n' \
    >enginefiles/config.txt
printf '<language>0</language>\r\n<expert>0</expert>\r\n' >guifiles/config.txt

export QUORVANT_BINARY=$binary
timeout 120 xvfb-run -a bash -c '
    set -euo pipefail
    "$QUORVANT_BINARY" "Smoke test" 2 &
    program=$!
    window=$(xdotool search --sync --onlyvisible --name "^Quorvant$" | head -n 1)
    sleep 2 # the landscape opens one second after the window shows
    xdotool windowfocus --sync "$window" key Escape
    wait "$program"
'
grep -q "Log ends" quorvant.log || {
    echo "the log has no end banner:"
    cat quorvant.log
    exit 1
}
