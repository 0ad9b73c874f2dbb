#!/usr/bin/env bash
# Installs what is missing, builds once with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. clang, as for ./run.sh: it compiles the sanitised debug build in half the
# CPU time g++ takes.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
# A compiler cache, where the machine has one, makes a build in a fresh clone reuse earlier ones.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/test -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DHGPORO_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
# One test program run whole in one process, in a shuffled order (seed 0 takes the time; the seed
# is printed), so that a test that leaves a registration or hook installed fails here.
build/test/tests/hgreports/hgreports_tests --gtest_shuffle --gtest_random_seed=0 --gtest_brief=1
