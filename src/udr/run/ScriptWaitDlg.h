#pragma once
// The small window shown while a script runs longer than half a second: the job's title, a line
// saying that a script runs, and Cancel. It ends by itself when the job's end is posted to it.
#include "forms/views/MessageFormDlg.h"

#include <memory>

class CUDRScript;

class CScriptWaitDlg : public CMessageFormDlg {
public:
    CScriptWaitDlg(CWnd* parent, std::shared_ptr<CUDRScript> job);

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyHook() override;

    bool HasJobEnded() const { return m_ended; }

private:
    void EndWhenDone();

    std::shared_ptr<CUDRScript> m_job;
    bool m_ended = false;
};

// Waits for the job: half a second without a window, then with the wait window. False when the
// operator cancelled (the job is then abandoned and interrupted).
bool WaitForScript(const std::shared_ptr<CUDRScript>& job);
