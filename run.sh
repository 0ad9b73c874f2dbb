#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs it: on the user's display, or
# on a virtual X display (Xvfb) where there is none.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHGPORO_TESTS=OFF -DHGPORO_BENCH=OFF >/dev/null
cmake --build build/release --target hgporo hgdefaultsample hgsvtdemo
program=build/release/src/program/hgporo

if [ "${1:-}" = "--version" ]; then
  exec "$program" "$@"
fi

# The program folder (the executable's, unless HGPORO_HOME names another) holds the INI file,
# the logs and the data folders. The program needs the INI file to exist; the folders are those
# its file dialogs start in.
home="${HGPORO_HOME:-$(dirname "$program")}"
mkdir -p "$home"/{data,param,service/userdiag,service/template,referenc,scripts,Libraries,Hardware}
# A new INI file configures one unit, the simulated instrument (a serial number beginning with
# DEM), so that a first start shows a unit coming up.
[ -f "$home/hgporo.INI" ] ||
  printf '[public]\n[private]\nUnits=1\nCommTimeout=10\n[Unit 1]\nModel=T430\nSerial=DEM1\n' >"$home/hgporo.INI"
# A new default sample (the one File > New Sample starts from) reports the summary, the table
# and the main graph, so that a first analysis gives a report. An existing one is kept.
build/release/tools/defaultsample/hgdefaultsample "$home" ||
  echo "run.sh: the default sample could not be prepared; the program makes its own." >&2
# The demonstration service tests, so that the units' service-test commands have files to work
# on; a file of the same name the operator already has is never replaced.
build/release/src/service/hgsvtdemo "$home" ||
  echo "run.sh: the demonstration service tests could not be written." >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); running on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
