// The run monitor's control part: run state, hold flag, wait prompts and the start of the
// wind-down.

#include "runs/monitor/ScrAnlMonCtrl.h"

#include "platform/window/Wnd.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/monitor/ScrAnlMonTable.h"
#include "runs/prompts/ScrWaitPrompt.h"
#include "runs/prompts/ScrWaitPromptDataDefault.h"

CScrAnlMonCtrl::CScrAnlMonCtrl(CScrCommTransport* transport, CScrAnlMon& mon, int scriptVariant)
    : CScrStateNotify(transport), m_mon(mon), m_variant(scriptVariant) {
    m_timer.SetEventHandler(this);
}

// The timer and the prompts hold pointers to this object, so they are cut off before its members
// go.
CScrAnlMonCtrl::~CScrAnlMonCtrl() {
    m_timer.Stop();
    m_timer.SetEventHandler(nullptr);
    ClosePrompt();
    CloseDataPrompt();
    Unregister();
}

// The monitor comes first: it stores the state that BeginWindDown later hands to the hooks. The
// monitor also calls this itself, with kStopped, for a run that never started.
void CScrAnlMonCtrl::OnRunState(std::int8_t state) {
    m_mon.OnRunState(state);
    if (state == NScrStatus::kFinished || state == NScrStatus::kStopped)
        m_timer.Start(CScrAnlMon::kEndDelayMs);
}

// A completed status is the occasion to ask for the next block of the data arrays.
void CScrAnlMonCtrl::OnStatusDone() {
    m_mon.GetTable().FetchNext();
}

void CScrAnlMonCtrl::OnHeld(bool held) {
    m_mon.GetHooks().SetHeld(held);
}

void CScrAnlMonCtrl::OnTimeOut() {
    // Once per run: a second end report must not count down a second time.
    if (!m_active)
        return;
    // Cleared before the call, so that nothing reached from the wind-down can start it again. The
    // ctrl's share is one of three tasks: the pending count goes from 3 to 2 here.
    m_active = false;
    m_mon.BeginWindDown();
}

// A new prompt replaces the open one; a false flag only closes it.
void CScrAnlMonCtrl::OnWaitPrompt(bool flag, BYTE /*kind*/, WORD textIndex) {
    ClosePrompt();
    if (!flag)
        return;
    IAnalysisRunHooks& hooks = m_mon.GetHooks();
    auto* prompt =
        new CScrWaitPrompt(AfxGetMainWnd(), hooks.GetPromptTitle(), hooks.GetPromptText(0, textIndex), this);
    if (!prompt->CreateModeless(AfxGetMainWnd())) {
        // Detached before the delete, so the dying prompt cannot call back. m_prompt is set only
        // after the window exists and stays null here.
        prompt->DetachCtrl();
        delete prompt;
        return;
    }
    m_prompt = prompt;
}

void CScrAnlMonCtrl::OnValuePrompt(bool flag, WORD index) {
    CloseDataPrompt();
    if (!flag)
        return;
    CScrCommTransport* channel = GetChannel();
    // The step is read as the prompt opens; without a channel it is 0.
    const WORD step = channel ? channel->GetStepNumber() : WORD{0};
    auto* prompt =
        new CScrWaitPromptDataDefault(AfxGetMainWnd(), m_variant, index, m_mon.GetHooks().GetPromptTitle(),
                                      m_mon.GetDataPromptText(step, index), this);
    if (!prompt->CreateModeless(AfxGetMainWnd())) {
        prompt->DetachCtrl();
        delete prompt;
        return;
    }
    m_dataPrompt = prompt;
}

void CScrAnlMonCtrl::ClosePrompt() {
    CScrWaitPrompt* prompt = m_prompt;
    // Cleared before the window is destroyed, so a Forget or a second close arriving meanwhile
    // finds nothing left to do.
    m_prompt = nullptr;
    if (!prompt)
        return;
    // The window goes now and the object on the loop's next turn: the prompt may be in one of
    // its own call-backs.
    prompt->DetachCtrl();
    prompt->DestroyWindow();
}

// Keeps the order of ClosePrompt: clear the pointer, detach, then destroy.
void CScrAnlMonCtrl::CloseDataPrompt() {
    CScrWaitPromptData* prompt = m_dataPrompt;
    m_dataPrompt = nullptr;
    if (!prompt)
        return;
    prompt->DetachCtrl();
    prompt->DestroyWindow();
}

// The comparison matters when a replaced prompt reports late: it must not clear the pointer to its
// successor.
void CScrAnlMonCtrl::Forget(const CScrWaitPrompt* prompt) {
    if (m_prompt == prompt)
        m_prompt = nullptr;
}

void CScrAnlMonCtrl::Forget(const CScrWaitPromptData* prompt) {
    if (m_dataPrompt == prompt)
        m_dataPrompt = nullptr;
}
