#pragma once
// The status of a script run as a compact panel shows it: the channel's status text, the time of
// the current timed step, the share of steps completed and the current step's line. It follows
// the unit's script channel; the step list of the running script is handed over by the frame that
// owns the status, since the channel passes none. The panel itself is CScrStatusView.
#include "core/runtime/Stopwatch.h"
#include "core/runtime/TimeOneShot.h"
#include "core/text/Str.h"
#include "link/ScrCommTransport.h"
#include "platform/window/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>

class CMMViewFrame;
class CScrAnlScript;
class CScrStatusView;

class CScrWndStatus : public CScrStateNotify, public CTimeOneShotEvH {
public:
    static constexpr DWORD kTickMs = 500;
    static constexpr UINT kIdsStatusLabel = 2183;
    static constexpr UINT kIdsTimeLabel = 2184;
    static constexpr UINT kIdsSecondsText = 2750;
    static constexpr UINT kIdsMinutesText = 2751;

    // Registers with the channel, which replays its status at once. showTimeRow: whether the
    // second row (the step time) is shown.
    explicit CScrWndStatus(CScrCommTransport* channel, bool showTimeRow = true);
    // Deletes the view and leaves the channel.
    ~CScrWndStatus() override;

    // The panel in the frame (an empty rectangle: its preferred size at 0, 0); the status owns it.
    CScrStatusView* CreateView(CMMViewFrame* frame, const RECT& rect);
    CScrStatusView* GetView() const { return m_view; }
    // The view tells the status when its window went.
    void ForgetView(const CScrStatusView* view);

    // The steps of the running script (not owned; null for none); the step count follows it.
    void SetSteps(const CScrAnlScript* steps);
    void SetStepCount(WORD count) { m_stepCount = count; }

    // The channel's notifications.
    void OnRunState(std::int8_t state) override { m_runState = state; }
    void OnHeld(bool held) override;
    void OnStatusValue(DWORD value) override { m_statusWord = value; }
    void OnStep(WORD current, WORD highest) override;
    void OnWaitPrompt(bool flag, BYTE kind, WORD value) override;
    void OnStatusDone() override;
    void OnStatusText(const CStr& text, DWORD value) override;
    // The 500 ms tick.
    void OnTimeOut() override;

    // What the panel shows.
    bool IsRowShown(int row) const { return m_rowShown[row & 1] != 0; }
    const CStr& GetLabel(int row) const { return m_labels[row & 1]; }
    const CStr& GetValue(int row) const { return m_values[row & 1]; }
    const CStr& GetProgressText() const { return m_progressText; }
    const CStr& GetStepText() const { return m_text; }
    WORD GetPercent() const { return m_percent; }
    bool IsHeld() const { return m_held != 0; }
    WORD GetCurrentStep() const { return m_currentStep; }
    WORD GetStepCount() const { return m_stepCount; }
    std::int8_t GetRunState() const { return m_runState; }
    DWORD GetStatusWord() const { return m_statusWord; }
    DWORD GetStepDuration() const { return m_stepDuration; }
    bool IsTimerArmed() const { return m_timer.IsArmed(); }

private:
    bool IsTimedStep() const;
    // Whether the step's time is given in seconds (else in minutes).
    bool UsesSeconds() const;
    void StepDuration();
    CStr TimeText() const;
    void Repaint();

    CStr m_text;
    WORD m_percent = 0;
    std::array<WORD, 2> m_rowShown{1, 1};
    std::array<CStr, 2> m_labels;
    std::array<CStr, 2> m_values;
    DWORD m_statusWord = 0;
    WORD m_currentStep = 0;
    WORD m_stepCount = 0;
    BYTE m_held = 0;
    std::int8_t m_runState = 0;
    CStr m_progressText;
    CTimeOneShot m_timer;
    CStopwatch m_stepClock;
    DWORD m_stepDuration = 0;
    const CScrAnlScript* m_steps = nullptr;
    CScrStatusView* m_view = nullptr;
};
