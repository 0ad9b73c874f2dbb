#pragma once
// The control part of a run monitor: follows the unit's run state and hold flag, opens and closes
// the wait prompts the script asks for, and starts the wind-down 2,000 ms after the unit reports
// the end of the run.
#include "core/runtime/TimeOneShot.h"
#include "link/ScrCommTransport.h"

class CScrAnlMon;
class CScrWaitPrompt;
class CScrWaitPromptData;

class CScrAnlMonCtrl : public CScrStateNotify, public CTimeOneShotEvH {
public:
    CScrAnlMonCtrl(CScrCommTransport* transport, CScrAnlMon& mon, int scriptVariant);
    // Closes the open prompts.
    ~CScrAnlMonCtrl() override;

    void OnRunState(std::int8_t state) override;
    void OnHeld(bool held) override;
    // The table chooses its next block once the whole status is in.
    void OnStatusDone() override;
    void OnWaitPrompt(bool flag, BYTE kind, WORD textIndex) override;
    void OnValuePrompt(bool flag, WORD index) override;
    // The wind-down.
    void OnTimeOut() override;

    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    bool IsEndTimerArmed() const { return m_timer.IsArmed(); }

    CScrWaitPrompt* GetPrompt() const { return m_prompt; }
    CScrWaitPromptData* GetDataPrompt() const { return m_dataPrompt; }
    // A prompt going away tells its ctrl.
    void Forget(const CScrWaitPrompt* prompt);
    void Forget(const CScrWaitPromptData* prompt);

    void ClosePrompt();
    void CloseDataPrompt();

private:
    CScrAnlMon& m_mon;
    int m_variant;
    bool m_active = false;
    CScrWaitPrompt* m_prompt = nullptr;
    CScrWaitPromptData* m_dataPrompt = nullptr;
    CTimeOneShot m_timer;
};
