#!/usr/bin/env bash
# Makes the landscape "Demo" with the program's own generators (heightmap, ground textures, rivers,
# a sea, trees, grass, clouds and the sun's light) and starts the program on its 3D page.
# A landscape "Demo" that already exists is opened as it is. Run `bash scripts/run.sh` once first.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --build --preset default >/dev/null
run_directory=build/default/run
if [ ! -x "$run_directory/quorvant" ]; then
    echo "The program is not built yet: run bash scripts/run.sh first."
    exit 1
fi
cd "$run_directory"
if [ ! -e landscapes/Demo ]; then
    echo "Making the landscape Demo ..."
    ../tools/makedemolandscape landscapes/Demo
fi
echo "The 3D page of the landscape Demo opens (after the configuration dialog on the very first"
echo "start): click Window or Fullscreen to walk through it."
echo "Keys: W A S D or the arrows move, R and F up and down, a mouse button held looks around,"
echo "O toggles walking on the ground, M the minimap, Escape leaves the 3D mode."
exec ./quorvant Demo 6
