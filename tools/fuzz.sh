#!/usr/bin/env bash
# Runs one fuzz target for a while: tools/fuzz.sh TARGET SECONDS (the targets are listed in
# fuzz/CMakeLists.txt; tools/fuzz.sh --list names them). Installs what is missing (clang and its
# libFuzzer runtime among it), builds the target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz, and runs it on its corpus. New corpus entries go to
# build/fuzz/corpus/TARGET; a crash, leak or slow input is written to build/fuzz/findings/TARGET/
# and the run fails. Minimise a finding with the same program and -minimize_crash=1 before it goes
# into fuzz/regressions/TARGET/, where the replay test of the normal suite keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--list" ]; then
  sed -n 's/^  "\([a-z_]*\)|.*/\1/p' fuzz/CMakeLists.txt
  exit 0
fi
target="${1:?usage: tools/fuzz.sh TARGET SECONDS (tools/fuzz.sh --list names the targets)}"
seconds="${2:-60}"
if ! grep -q "^  \"$target|" fuzz/CMakeLists.txt; then
  echo "unknown fuzz target: $target" >&2
  exit 2
fi

bash tools/install-deps.sh

build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHGPORO_FUZZ=ON \
    -DHGPORO_TESTS=OFF -DHGPORO_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target "fuzz_$target"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
home="$build/home/$target"
rm -rf "$home"
mkdir -p "$corpus" "$findings" "$home"
seeds=()
for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
  [ -d "$dir" ] && seeds+=("$dir")
done

export QT_QPA_PLATFORM=offscreen
export HGPORO_HOME="$PWD/$home"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}"
