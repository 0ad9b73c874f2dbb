#pragma once
// What the tests of a share that stops answering have in common: how long the share stays silent
// before it answers on its own, and how long the program's window may take to come meanwhile.
#include "tests/runs/endtoend/RunningProgram.h"

#include "support/StalledShare.h"

#include <chrono>
#include <filesystem>

namespace NShareSilence {

namespace fs = std::filesystem;
using NEndToEnd::CRunningProgram;
using NStalledShare::CStalledShare;
using SClock = std::chrono::steady_clock;

// How long a question about a folder on the share waits before the share answers it on its own:
// long enough that a program that waits for the share is seen to, short enough that such a program
// fails its test instead of hanging it.
inline constexpr auto kShareSilence = std::chrono::seconds(60);
// How long the window may take to come. A start that waited for the share would wait out its
// silence; the bound tells that from a slow start on a busy machine (an idle start takes about a
// second, a sanitised one beside a dozen other test programs and sixteen busy loops up to 18 s), so
// that it never measures the machine's speed. The program's own waiting is what the main thread's
// looks at the share tell.
inline constexpr auto kWindowLimit = kShareSilence / 3;

} // namespace NShareSilence
