#!/bin/sh
# Launch time of the program, no unit configured: from process start to the main window shown
# ("launch") and to the start-up complete ("ready", the default sample made). Each run starts
# build/release/src/program/hgporo offscreen in a fresh program folder; the program prints both times
# (HGPORO_LAUNCH_PROBE) and ends. Prints each run and the medians.
#   tools/launchbench.sh [runs] [program]
# QT_QPA_PLATFORM=xcb (with DISPLAY set) measures on a real display instead.
set -eu
runs=${1:-10}
program=${2:-$(dirname "$0")/../build/release/src/program/hgporo}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/launch"
: >"$work/ready"
i=0
while [ "$i" -lt "$runs" ]; do
    home="$work/home$i"
    # The folders and INI file run.sh makes, with no unit configured.
    mkdir -p "$home"/data "$home"/param "$home"/service/userdiag "$home"/service/template "$home"/referenc \
        "$home"/scripts "$home"/Libraries "$home"/Hardware
    printf '[public]\n[private]\nUnits=0\n' >"$home/hgporo.INI"
    out=$(HGPORO_HOME="$home" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} HGPORO_LAUNCH_PROBE=$(date +%s%N) \
        timeout 30 "$program" 2>/dev/null || true)
    launch=$(echo "$out" | awk '$1 == "launch" {print $2}')
    ready=$(echo "$out" | awk '$1 == "ready" {print $2}')
    [ -n "$launch" ] && [ -n "$ready" ] || { echo "run $i: the program did not report its launch" >&2; exit 1; }
    echo "run $i: window shown $launch s, ready $ready s"
    echo "$launch" >>"$work/launch"
    echo "$ready" >>"$work/ready"
    i=$((i + 1))
done
median() {
    sort -n "$1" | awk '{t[NR] = $1} END {printf "%.3f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}
echo "median of $runs: window shown $(median "$work/launch") s, ready $(median "$work/ready") s"
