// The process around the windows: messages, timers, the clock, the event loop host, locale,
// text codecs, profiles, file system, resources and the crash report.

#include "platform/runtime/AppHost.h"

#include "platform/runtime/LoopHost.h"
#include "platform/runtime/MessageLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace NPlatform {
namespace {

// Posted messages are delivered in batches so that input and painting get their turn even
// while something keeps posting.
constexpr std::size_t kDeliveryBatch = 1000;
// Timers are looked at at least this often (ms), so that a clock swapped under a running loop
// is picked up soon.
constexpr DWORD kLongestTimerWait = 100;

// Events from the window system that end an idle period, as input does: painting only
// redraws what the last period left.
bool EndsIdle(const QEvent& event) {
    if (!event.spontaneous())
        return false;
    return event.type() != QEvent::Paint && event.type() != QEvent::UpdateRequest;
}

// Drives the platform's queue, timers and idle processing from Qt's event loop.
class CLoopDriver : public QObject, public ILoopHost {
public:
    CLoopDriver() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
        // Its only work is to keep the loop turning so that idle gets another call.
        m_idleKick.setSingleShot(true);
        m_idleKick.setInterval(0);
        QObject::connect(&m_idleKick, &QTimer::timeout, this, [] {});
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                         [this] { OnAboutToBlock(); });
        QCoreApplication::instance()->installEventFilter(this);
        SetLoopHost(this);
        Reschedule();
    }

    ~CLoopDriver() override {
        SetLoopHost(nullptr);
        QCoreApplication::instance()->removeEventFilter(this);
    }

    void Wake() override {
        QMetaObject::invokeMethod(
            this, [this] { OnWake(); }, Qt::QueuedConnection);
    }

    void TimersChanged() override { Reschedule(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (EndsIdle(*event))
            ResetIdle();
        return QObject::eventFilter(watched, event);
    }

private:
    void OnWake() {
        if (!DeliverPosted(kDeliveryBatch))
            Wake();
    }

    void OnTimer() {
        RunDueTimers();
        Reschedule();
    }

    void OnAboutToBlock() {
        // Idle time is what is left once the queue is empty.
        if (HasPostedMessages())
            return;
        if (IdleStep())
            m_idleKick.start();
    }

    void Reschedule() {
        const std::optional<DWORD> wait = TimeToNextTimer();
        if (!wait) {
            m_timer.stop();
            return;
        }
        m_timer.start(static_cast<int>(std::min(*wait, kLongestTimerWait)));
    }

    QTimer m_timer;
    QTimer m_idleKick;
};

} // namespace

struct CAppHost::SImpl {
    SImpl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    CLoopDriver driver; // after the application: it needs its event dispatcher
};

CAppHost::CAppHost(int& argc, char** argv) : m_impl(std::make_unique<SImpl>(argc, argv)) {}

CAppHost::~CAppHost() = default;

int CAppHost::Run() {
    return QApplication::exec();
}

void CAppHost::Quit(int code) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

} // namespace NPlatform
