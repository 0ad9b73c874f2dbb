/*
 * Turns the channel's notifications into the texts, percentage and held flag that the panel reads.
 * OnStep records the step and restarts its clock, OnStatusText and OnStatusDone work out the
 * progress and the step line, and a one-shot timer refreshes the elapsed time of a timed step in
 * between. Step lines and times come from the list given to SetSteps, which is only borrowed and
 * so has to stay alive until it is replaced or cleared.
 */
#include "scripts/status/ScrWndStatus.h"

#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/status/ScrStatusView.h"

#include <boost/format.hpp>

#include <algorithm>
#include <string>

namespace {

constexpr std::int8_t kRunning = 1;
// What the status takes the run for once every step is done.
constexpr std::int8_t kAllStepsDone = 2;
constexpr DWORD kMsPerSecond = 1000;
constexpr DWORD kMsPerMinute = 60000;

CStr Decimal(long long value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

// The step's first (seconds) and second (minutes) time value; 0 where it answers none.
void TimeValues(const CScrAnlScript* steps, WORD index, double& seconds, double& minutes) {
    seconds = 0.0;
    minutes = 0.0;
    const CScrAnlStep* step = steps ? steps->StepAt(index) : nullptr;
    if (!step)
        return;
    step->QueryValueA(seconds);
    step->QueryValueB(minutes);
}

} // namespace

CScrWndStatus::CScrWndStatus(CScrCommTransport* channel, bool showTimeRow) : CScrStateNotify(channel) {
    m_rowShown = {1, static_cast<WORD>(showTimeRow ? 1 : 0)};
    m_labels = {CStr(kIdsStatusLabel), CStr(kIdsTimeLabel)};
    m_timer.SetEventHandler(this);
    // Registering comes last because the replayed status calls the handlers at once, and they need
    // the labels and the timer to be set up.
    Register();
}

CScrWndStatus::~CScrWndStatus() {
    m_timer.Stop();
    m_timer.SetEventHandler(nullptr);
    if (m_view) {
        CScrStatusView* view = m_view;
        m_view = nullptr;
        // The view must forget the status before the delete, so that its destructor does not call
        // back into an object that is being destroyed.
        view->ForgetStatus();
        delete view;
    }
    Unregister();
}

CScrStatusView* CScrWndStatus::CreateView(CMMViewFrame* frame, const RECT& rect) {
    // There is one view at a time; a second call ignores its frame and rectangle.
    if (m_view)
        return m_view;
    m_view = new CScrStatusView(frame, rect, this);
    return m_view;
}

void CScrWndStatus::ForgetView(const CScrStatusView* view) {
    if (m_view == view)
        m_view = nullptr;
}

void CScrWndStatus::SetSteps(const CScrAnlScript* steps) {
    m_steps = steps;
    m_stepCount = steps ? steps->GetCount() : 0;
    if (steps)
        return;
    // No script runs: the last step's line would read as if it still did.
    m_text = CStr();
    Repaint();
}

void CScrWndStatus::OnHeld(bool held) {
    m_held = held ? 1 : 0;
    if (held)
        m_stepClock.Pause();
    else
        m_stepClock.Resume();
}

void CScrWndStatus::OnStep(WORD current, WORD /*highest*/) {
    m_currentStep = current;
    m_stepClock.Start();
    // A step that begins during a hold starts with its clock paused, so the time spent held is not
    // counted.
    if (m_held)
        m_stepClock.Pause();
    if (!m_steps || current >= m_steps->GetCount())
        return;
    if (m_steps->HasPositiveValue(current))
        OnWaitPrompt(true, 0, 0);
    StepDuration();
}

bool CScrWndStatus::IsTimedStep() const {
    return m_steps && m_currentStep < m_steps->GetCount() && m_steps->HasPositiveValue(m_currentStep);
}

bool CScrWndStatus::UsesSeconds() const {
    double seconds = 0.0;
    double minutes = 0.0;
    TimeValues(m_steps, m_currentStep, seconds, minutes);
    // Seconds take precedence when a step answers both values, the same order as in StepDuration;
    // the two must agree or TimeText would divide by the wrong unit.
    return seconds > 0;
}

void CScrWndStatus::StepDuration() {
    double seconds = 0.0;
    double minutes = 0.0;
    TimeValues(m_steps, m_currentStep, seconds, minutes);
    if (seconds > 0) {
        // The duration is kept in milliseconds whatever the unit: 2.5 seconds become 2500, and 1.5
        // minutes become 90000 below.
        m_stepDuration = static_cast<DWORD>(seconds * kMsPerSecond);
        m_timer.Start(kTickMs);
    } else if (minutes > 0) {
        m_stepDuration = static_cast<DWORD>(minutes * kMsPerMinute);
        m_timer.Start(kTickMs);
    } else {
        // A duration of zero makes TimeText return an empty text.
        m_stepDuration = 0;
    }
}

void CScrWndStatus::OnWaitPrompt(bool flag, BYTE /*kind*/, WORD /*value*/) {
    if (!flag || m_runState != kRunning || !IsTimedStep())
        return;
    m_timer.Start(kTickMs);
    m_stepClock.Start();
    if (m_held)
        m_stepClock.Pause();
}

CStr CScrWndStatus::TimeText() const {
    if (!IsTimedStep() || m_stepDuration == 0)
        return {};
    const bool seconds = UsesSeconds();
    const DWORD unit = seconds ? kMsPerSecond : kMsPerMinute;
    // The cap keeps an overrunning step from showing more than its length. The divisions below
    // drop fractions, so 45000 ms of a 90000 ms step reads 0 of 1 minute.
    const DWORD elapsed = std::min(m_stepClock.GetElapsed(), m_stepDuration);
    return CStr(FormatFromResource(seconds ? kIdsSecondsText : kIdsMinutesText) % Decimal(m_currentStep + 1) %
                Decimal(elapsed / unit) % Decimal(m_stepDuration / unit));
}

void CScrWndStatus::OnStatusDone() {
    m_timer.Stop();
    if (m_runState == kRunning && m_steps) {
        // Steps count from 0, so a current step equal to the count means that all are done. A
        // count of 0 always lands here too, which keeps the division below from dividing by zero.
        if (m_currentStep >= m_stepCount) {
            m_currentStep = 0;
            m_progressText = CStr(u"100% of Steps Complete");
            m_percent = 100;
            // Leaves the running state, so a further OnStatusDone clears the progress unless the
            // channel has reported running again.
            OnRunState(kAllStepsDone);
        } else {
            // The current step counts as not yet completed: steps 0 to 3 of 4 give 0, 25, 50 and
            // 75.
            m_percent = static_cast<WORD>(static_cast<DWORD>(m_currentStep) * 100 / m_stepCount);
            m_progressText = CStr(Decimal(m_percent), u"% of Steps Complete");
            m_text = m_steps->GetStepLine(m_currentStep);
            if (IsTimedStep()) {
                // Must precede TimeText, which reads the duration set here; it also restarts the
                // timer stopped at the top.
                StepDuration();
                m_values[1] = TimeText();
            }
        }
    } else {
        m_progressText = CStr();
        m_percent = 0;
        m_held = 0;
    }
    Repaint();
}

void CScrWndStatus::OnStatusText(const CStr& text, DWORD /*value*/) {
    m_values[0] = text;
    Repaint();
    OnStatusDone();
}

void CScrWndStatus::OnTimeOut() {
    // The timer fires once per start, so returning here ends the ticks until StepDuration or
    // OnWaitPrompt starts it again.
    if (m_held)
        return;
    m_timer.Start(kTickMs);
    const CStr text = TimeText();
    if (text.IsEmpty())
        return;
    m_values[1] = text;
    Repaint();
}

void CScrWndStatus::Repaint() {
    if (m_view && m_view->GetSafeHwnd())
        m_view->Invalidate(FALSE);
}
