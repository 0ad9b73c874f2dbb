#!/usr/bin/env bash
# Prepares a program folder for a first start: its data folders, an INI file configuring the
# simulated unit, the default sample and the demonstration service tests. What the folder already
# holds is kept. A relative folder or tool path counts from the current folder.
#
#   prepare-home.sh <program folder> <hgdefaultsample> <hgsvtdemo>
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: prepare-home.sh <program folder> <hgdefaultsample> <hgsvtdemo>" >&2
  exit 2
fi
home=$1
defaultsample=$2
svtdemo=$3
# Makes the folder (a path under the program folder) where nothing stands at its name. A link is
# left as it is and never looked through, nor is anything under it: a data folder linked onto a
# share that does not answer would hold any question about it (mkdir -p, test -e, test -d) in the
# kernel, and the program, which does not wait for such a share, would never start.
make_folder() {
  local path=$home
  local part
  local IFS=/
  for part in $1; do
    path=$path/$part
    [ -L "$path" ] && return 0
    [ -e "$path" ] || mkdir -- "$path"
  done
}
mkdir -p -- "$home"
# The program needs the INI file to exist; the folders are those its file dialogs start in.
for folder in data param service/userdiag service/template referenc scripts Libraries Hardware; do
  make_folder "$folder"
done
# A new INI file configures one unit, the simulated instrument (a serial number beginning with
# DEM), so that a first start shows a unit coming up.
[ -f "$home/hgporo.INI" ] ||
  printf '[public]\n[private]\nUnits=1\nCommTimeout=10\n[Unit 1]\nModel=T430\nSerial=DEM1\n' >"$home/hgporo.INI"
# A new default sample (the one File > New Sample starts from) reports the summary, the table
# and the main graph, so that a first analysis gives a report. An existing one is kept. The tool
# also writes the demonstration penetrometer and material into param, and so is not run where
# param is a link: nothing under a link is looked at, as above.
if [ -L "$home/param" ]; then
  echo "run.sh: $home/param is a link; the default sample is not prepared, the program makes its own." >&2
else
  "$defaultsample" "$home" ||
    echo "run.sh: the default sample could not be prepared; the program makes its own." >&2
fi
# The demonstration service tests, so that the units' service-test commands have files to work
# on; a file of the same name the operator already has is never replaced. Not written through a
# link, for the same reason.
if [ -L "$home/service" ]; then
  echo "run.sh: $home/service is a link; the demonstration service tests are not written into it." >&2
else
  "$svtdemo" "$home" ||
    echo "run.sh: the demonstration service tests could not be written." >&2
fi
