// The program's Open dialog on the screen (offscreen here) showing a folder of 50,000 samples, warm,
// when every sample is moved out of the folder at once (to a folder beside it, by another thread):
// the longest time the dialog's loop did not turn from the move's start until the list is empty
// (how long a key pressed then would wait), the processor time its thread spent in that longest
// turn and in the longest turn by processor time (what a busy machine does not add), and the time
// until the list is empty.
#include "BenchFolderSupport.h"
#include "BenchOpenDialog.h"
#include "forms/files/FileTypeTable.h"
#include "platform/window/FileDialogWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <time.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 50000;
constexpr int kOpenRecord = 3;
// The dialog is given up after this long: the list never filled or never emptied.
constexpr qint64 kGiveUpMs = 120000;

const NBench::CLinkedSampleFolder& Samples() {
    return NBench::LinkedSamples("hgporo-bench-leaving-", kSamples,
                                 CStr(u"A sample of the change benchmark"));
}

fs::path Away() {
    return Samples().Root() / "away";
}

std::string SampleName(int i) {
    return "S" + std::to_string(100000 + i) + ".SMP";
}

// Moves every sample between the folder and the one beside it (those that are there).
void MoveSamples(const fs::path& from, const fs::path& to) {
    std::error_code missing;
    for (int i = 0; i < kSamples; ++i)
        fs::rename(from / SampleName(i), to / SampleName(i), missing);
}

// Watches the dialog's loop every millisecond from its show: once every sample is listed, a thread
// moves them all out; then the longest pause between two turns until the list is empty.
class CLeaveWatch : public QObject {
public:
    CLeaveWatch() { qApp->installEventFilter(this); }
    ~CLeaveWatch() override {
        qApp->removeEventFilter(this);
        if (m_mover.joinable())
            m_mover.join();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (dialog && !m_dialog) {
            m_dialog = dialog;
            m_clock.start();
            Later();
        }
        return false;
    }

    double EmptiedMs() const { return m_emptiedMs; }
    double LongestPauseMs() const { return m_longestPauseMs; }
    double LongestPauseCpuMs() const { return m_longestPauseCpuMs; }
    double LongestCpuMs() const { return m_longestCpuMs; }
    bool Emptied() const { return m_emptiedMs >= 0; }

private:
    void Later() {
        QTimer::singleShot(1, m_dialog, [this] { Turn(); });
    }

    void Turn() {
        if (!m_dialog)
            return;
        if (m_clock.elapsed() > kGiveUpMs) {
            m_dialog->reject();
            return;
        }
        const int rows = NBench::ListedRows(*m_dialog);
        if (!m_mover.joinable()) {
            if (rows >= kSamples) {
                m_mover = std::thread([] { MoveSamples(Samples().Folder(), Away()); });
                m_moveClock.start();
                m_lastTurn.start();
                m_lastTurnCpuMs = ThreadCpuMs();
            }
            Later();
            return;
        }
        const double pause = static_cast<double>(m_lastTurn.nsecsElapsed()) / 1e6;
        const double cpu = ThreadCpuMs() - m_lastTurnCpuMs;
        if (pause > m_longestPauseMs) {
            m_longestPauseMs = pause;
            m_longestPauseCpuMs = cpu;
        }
        m_longestCpuMs = std::max(m_longestCpuMs, cpu);
        if (rows == 0) {
            m_emptiedMs = static_cast<double>(m_moveClock.nsecsElapsed()) / 1e6;
            m_dialog->reject();
            return;
        }
        m_lastTurn.restart();
        m_lastTurnCpuMs = ThreadCpuMs();
        Later();
    }

    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    QPointer<NPlatform::CFileDialogWindow> m_dialog;
    std::thread m_mover;
    QElapsedTimer m_clock;
    QElapsedTimer m_moveClock;
    QElapsedTimer m_lastTurn;
    double m_emptiedMs = -1;
    double m_longestPauseMs = 0;
    double m_longestPauseCpuMs = 0;
    double m_longestCpuMs = 0;
    double m_lastTurnCpuMs = 0;
};

void BM_OpenDialogFiftyThousandSamplesMovedOut(benchmark::State& state) {
    const NBench::CLinkedSampleFolder& samples = Samples();
    NBench::CAlwaysYes yes;
    if (!samples.FillCatalogue()) {
        state.SkipWithError("the catalogue did not list every sample");
        return;
    }
    fs::create_directories(Away());
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    double emptied = 0;
    double pause = 0;
    double pauseCpu = 0;
    double cpu = 0;
    for (auto _ : state) {
        bool done = false;
        {
            NBench::CSampleItemDialog dialog(record, samples.Folder());
            CLeaveWatch watch;
            dialog.Run();
            done = watch.Emptied();
            emptied += watch.EmptiedMs();
            if (watch.LongestPauseMs() > pause) {
                pause = watch.LongestPauseMs();
                pauseCpu = watch.LongestPauseCpuMs();
            }
            cpu = std::max(cpu, watch.LongestCpuMs());
            state.SetIterationTime(std::max(watch.EmptiedMs(), 0.0) / 1000.0);
        }
        // Back for the next round, outside the time measured.
        state.PauseTiming();
        MoveSamples(Away(), samples.Folder());
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("the list never emptied");
            return;
        }
    }
    state.counters["emptied_ms"] = emptied / static_cast<double>(state.iterations());
    state.counters["longest_pause_ms"] = pause;
    state.counters["its_cpu_ms"] = pauseCpu;
    state.counters["longest_cpu_ms"] = cpu;
}

BENCHMARK(BM_OpenDialogFiftyThousandSamplesMovedOut)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
