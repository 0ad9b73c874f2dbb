#!/usr/bin/env bash
# Installs what is missing, builds the optimised program (with clang, the compiler the tests use)
# and runs it: on the user's display, or on a virtual X display (Xvfb) where there is none.
set -euo pipefail
# A program folder named relative to where run.sh was started means that folder, not one in the
# source tree.
if [ -n "${HGPORO_HOME:-}" ]; then
  HGPORO_HOME=$(realpath -m -- "$HGPORO_HOME")
  export HGPORO_HOME
fi
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DHGPORO_TESTS=OFF -DHGPORO_BENCH=OFF >/dev/null
cmake --build build/release --target hgporo hgdefaultsample hgsvtdemo
program=build/release/src/program/hgporo

if [ "${1:-}" = "--version" ]; then
  exec "$program" "$@"
fi

# The program folder (the executable's, unless HGPORO_HOME names another) holds the INI file,
# the logs and the data folders.
home="${HGPORO_HOME:-$(dirname "$program")}"
bash tools/prepare-home.sh "$home" build/release/tools/defaultsample/hgdefaultsample \
  build/release/src/service/hgsvtdemo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); running on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
