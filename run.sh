#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs it.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHGPORO_TESTS=OFF -DHGPORO_BENCH=OFF >/dev/null
cmake --build build/release --target hgporo
exec build/release/src/app/hgporo "$@"
