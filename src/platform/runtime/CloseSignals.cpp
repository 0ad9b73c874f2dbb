#include "platform/runtime/CloseSignals.h"

#include "platform/window/Dialog.h"
#include "platform/window/WinConst.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace NPlatform {
namespace {

constexpr std::array<int, 3> kCloseSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler: a signal handler reaches nothing else safely.
std::atomic<int> g_signalPipe{-1};

void OnCloseSignal(int signal) {
    const int savedErrno = errno;
    const int fd = g_signalPipe.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe already holds a request to close: nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

struct CCloseSignals::SImpl {
    TCloseCallback callback;
    int readFd = -1;
    int writeFd = -1;
    int previousPipe = -1;
    std::array<struct sigaction, kCloseSignals.size()> previous{};
    std::array<bool, kCloseSignals.size()> replaced{};
    std::unique_ptr<QSocketNotifier> notifier;

    void Drain() {
        unsigned char numbers[16];
        for (;;) {
            const ssize_t got = ::read(readFd, numbers, sizeof numbers);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t i = 0; i < got; ++i) {
                if (callback)
                    callback(numbers[i]);
            }
        }
    }
};

CCloseSignals::CCloseSignals(TCloseCallback callback) : m_impl(std::make_unique<SImpl>()) {
    m_impl->callback = std::move(callback);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_impl->readFd = fds[0];
    m_impl->writeFd = fds[1];
    m_impl->previousPipe = g_signalPipe.exchange(m_impl->writeFd);
    m_impl->notifier = std::make_unique<QSocketNotifier>(m_impl->readFd, QSocketNotifier::Read);
    SImpl* impl = m_impl.get();
    QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated, [impl] { impl->Drain(); });
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = &OnCloseSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        m_impl->replaced[i] = ::sigaction(kCloseSignals[i], &action, &m_impl->previous[i]) == 0;
    }
}

CCloseSignals::~CCloseSignals() {
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        if (m_impl->replaced[i])
            ::sigaction(kCloseSignals[i], &m_impl->previous[i], nullptr);
    }
    m_impl->notifier.reset();
    if (m_impl->writeFd < 0)
        return;
    g_signalPipe.store(m_impl->previousPipe);
    ::close(m_impl->writeFd);
    ::close(m_impl->readFd);
}

bool CCloseSignals::IsInstalled() const {
    return m_impl->writeFd >= 0;
}

const char* CCloseSignals::SignalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

namespace {

constexpr int kOuterLoopRetryMs = 20;
// A dialog asked to end as Cancel ends it has this many turns to do so before its run is ended
// regardless: its check may refuse, or ask a question that the next turn answers Cancel.
constexpr int kTurnsBeforeForcedEnd = 10;

// The wait for the outermost loop: the action, the turns taken, and the dialogs asked to end, each
// with the turn it was asked at.
struct SOuterLoopWait {
    std::function<void()> action;
    int turn = 0;
    std::vector<std::pair<QPointer<QWidget>, int>> asked;
};

// The program's own dialogs running modally, each waiting in its own loop. The toolkit does not
// count every one of them as its modal window (a dialog shown before its run began is not), so
// they are found by their runs.
std::vector<SNative*> ModalRuns() {
    std::vector<SNative*> runs;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        SNative* n = NativeOf(top);
        if (n && n->outer == top && n->modalLoop)
            runs.push_back(n);
    }
    return runs;
}

bool IsOwnedBy(const SNative& inner, const SNative& outer) {
    for (const SNative* owner = inner.owner; owner; owner = owner->owner) {
        if (owner == &outer)
            return true;
    }
    return false;
}

// The innermost run: one that owns none of the others (a dialog opened from a dialog is owned by
// it), the active window first.
SNative* InnermostRun() {
    const std::vector<SNative*> runs = ModalRuns();
    SNative* innermost = nullptr;
    for (SNative* candidate : runs) {
        const bool ownsAnother = std::any_of(runs.begin(), runs.end(), [candidate](const SNative* other) {
            return other != candidate && IsOwnedBy(*other, *candidate);
        });
        if (ownsAnother)
            continue;
        if (!innermost || candidate->outer->isActiveWindow())
            innermost = candidate;
    }
    return innermost;
}

// Asks the dialog once to end as its Cancel does; one that is still running some turns later is
// ended as Cancel would end it, without its check.
void EndRun(SNative& run, SOuterLoopWait& wait) {
    const auto asked = std::find_if(wait.asked.begin(), wait.asked.end(),
                                    [&run](const auto& entry) { return entry.first == run.outer; });
    if (asked == wait.asked.end()) {
        wait.asked.emplace_back(run.outer, wait.turn);
        Send(run, WM_CLOSE);
        return;
    }
    if (wait.turn - asked->second < kTurnsBeforeForcedEnd)
        return;
    if (auto* dialog = dynamic_cast<CDialog*>(run.handler))
        dialog->EndDialog(IDCANCEL);
    else
        run.modalLoop->quit();
}

// Whether a loop still runs above the outermost one. A box shown before the program's own loop
// starts (a start-up message) runs the only loop there is, so the loop level alone does not tell:
// an open modal window, a dialog's run or a menu counts as a loop of its own until it has gone.
bool AnyNestedLoop() {
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activePopupWidget() ||
           QApplication::activeModalWidget() || !ModalRuns().empty();
}

// Ends the open menu and the innermost modal window: a toolkit dialog (a message box, a file or
// print dialog) as its Cancel, a dialog of the program's own as above.
void EndInnermostLoop(SOuterLoopWait& wait) {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(QDialog::Rejected);
        return;
    }
    if (SNative* run = InnermostRun()) {
        EndRun(*run, wait);
        return;
    }
    if (modal)
        modal->close();
}

void Attempt(const std::shared_ptr<SOuterLoopWait>& wait) {
    ++wait->turn;
    if (!AnyNestedLoop()) {
        const std::function<void()> action = std::move(wait->action);
        if (action)
            action();
        return;
    }
    // The next turn is due before this one acts: a dialog asked to end may open a box of its
    // own, whose loop runs until the next turn ends it.
    QTimer::singleShot(kOuterLoopRetryMs, QCoreApplication::instance(), [wait] { Attempt(wait); });
    EndInnermostLoop(*wait);
}

} // namespace

void RunInOuterLoop(std::function<void()> action) {
    auto wait = std::make_shared<SOuterLoopWait>();
    wait->action = std::move(action);
    Attempt(wait);
}

} // namespace NPlatform
