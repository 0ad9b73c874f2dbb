// The program's launch, as tools/launchbench.sh measures it but beside the other figures: the
// release build's hgporo started offscreen in a fresh program folder, without a unit and with the
// simulated unit a first start configures. The program prints the seconds since it was started
// (HGPORO_LAUNCH_PROBE) when the main window shows ("launch"), when the start-up is complete
// ("ready") and when every configured unit is up ("units"), then ends. The counters are medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kLaunchDeadlineMs = 30'000;

// Beside the benchmark in the same build: <build>/bench/hgporo_bench, <build>/src/program/hgporo.
fs::path LaunchedProgram() {
    if (const char* named = std::getenv("HGPORO_LAUNCH_BENCH_PROGRAM"))
        return named;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return self.parent_path().parent_path() / "src" / "program" / "hgporo";
}

// The folders and INI file of tools/prepare-home.sh; with the unit, the simulated one.
fs::path MakeHome(const fs::path& root, int run, bool withUnit) {
    const fs::path home = root / ("home" + std::to_string(run));
    for (const char* folder : {"data", "param", "service/userdiag", "service/template", "referenc", "scripts",
                               "Libraries", "Hardware"})
        fs::create_directories(home / folder);
    std::ofstream ini(home / "hgporo.INI");
    ini << (withUnit ? "[public]\n[private]\nUnits=1\nCommTimeout=10\n[Unit 1]\nModel=T430\nSerial=DEM1\n"
                     : "[public]\n[private]\nUnits=0\n");
    return home;
}

long long WallNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The program's standard output; empty when it could not start or did not end in time.
std::string RunProgram(const fs::path& program, const fs::path& home) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    std::vector<std::string> variables{"HGPORO_HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        if (text.rfind("HGPORO_", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
            variables.push_back(text);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // Taken last, so that only the program's own start counts.
    variables.push_back("HGPORO_LAUNCH_PROBE=" + std::to_string(WallNanoseconds()));
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLaunchDeadlineMs);
    while (started) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);
            out.clear();
            break;
        }
        char buffer[256];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    if (started)
        ::waitpid(pid, nullptr, 0);
    return out;
}

// "launch 0.091 s" lines by their first word.
std::map<std::string, double> ProbeTimes(const std::string& out) {
    std::map<std::string, double> times;
    std::istringstream lines(out);
    std::string what;
    double seconds = 0;
    while (lines >> what >> seconds) {
        times[what] = seconds;
        lines.ignore(16, '\n');
    }
    return times;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Argument: 1 the simulated unit configured, 0 none. The iteration's time is the last probe's.
void LaunchToReady(benchmark::State& state) {
    const bool withUnit = state.range(0) != 0;
    const fs::path program = LaunchedProgram();
    if (!fs::exists(program)) {
        state.SkipWithError("no program beside the benchmark");
        return;
    }
    std::random_device seed;
    const fs::path root = fs::temp_directory_path() / ("hgporo-bench-launch-" + std::to_string(seed()));
    std::map<std::string, std::vector<double>> runs;
    int run = 0;
    for (auto _ : state) {
        const std::map<std::string, double> times =
            ProbeTimes(RunProgram(program, MakeHome(root, run++, withUnit)));
        const auto last = times.find(withUnit ? "units" : "ready");
        if (!times.count("launch") || last == times.end()) {
            state.SkipWithError("the program did not report its launch");
            break;
        }
        for (const auto& [what, seconds] : times)
            runs[what].push_back(seconds);
        state.SetIterationTime(last->second);
    }
    for (const auto& [what, seconds] : runs)
        state.counters[what + "_s"] = Median(seconds);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(LaunchToReady)
    ->ArgName("unit")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
