#include "platform/runtime/CloseSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

// Asks the open menu and the modal window to end; true while a nested loop may still run. A box
// shown before the program's own loop starts (a start-up message) runs the only loop there is, so
// the loop level alone does not tell: an open modal window or menu counts as a loop of its own
// until it has gone.
bool EndNestedLoops() {
    bool nested = QThread::currentThread()->loopLevel() > 1;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        nested = true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        nested = true;
    }
    return nested;
}

} // namespace

void RunInOuterLoop(std::function<void()> action) {
    if (!EndNestedLoops()) {
        action();
        return;
    }
    QTimer::singleShot(kOuterLoopRetryMs, QCoreApplication::instance(),
                       [action = std::move(action)]() mutable { RunInOuterLoop(std::move(action)); });
}

} // namespace NPlatform
