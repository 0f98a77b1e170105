#!/usr/bin/env bash
# Builds Quorvant, assembles its run directory and starts the program there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
run_directory=build/default/run
if [ ! -x "$run_directory/quorvant" ]; then
    echo "The run directory $run_directory is assembled, but no quorvant program exists yet."
    exit 0
fi
cd "$run_directory"
exec ./quorvant "$@"
