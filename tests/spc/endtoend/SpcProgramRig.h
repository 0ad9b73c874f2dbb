#pragma once
// The running program as the SPC end-to-end tests drive it: menu commands chosen as a user
// chooses them, idle time in which a report run takes its deferred steps, the report window of a
// title, and a combo entry chosen with the keyboard.
#include "tests/runs/endtoend/RunningProgram.h"

#include "core/runtime/DeferredCallQueue.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"

#include <functional>

namespace NSpcEndToEnd {

class CSpcProgramRig : public NEndToEnd::CRunningProgram {
protected:
    bool Menu(UINT id) {
        NPlatform::SimulateMenuPopup(frame, 0);
        NPlatform::ProcessUiEvents();
        const bool chosen = NPlatform::SimulateMenuCommand(frame, id) != FALSE;
        Settle();
        return chosen;
    }
    // Idle time for the program: the deferred queues take their steps, as between the user's
    // actions.
    bool IdleUntil(const std::function<bool()>& done) {
        return RunUntil(done, 600000, [] {
            for (int i = 0; i < 50 && RunDeferredCalls() != 0; ++i)
                NPlatform::PumpMessages();
        });
    }
    CReportFrame* ReportTitled(const CStr& title) const {
        CReportFrame* found = nullptr;
        for (CWnd* window : frame->GetAuxiliaryWindows()) {
            auto* report = dynamic_cast<CReportFrame*>(window);
            if (report && report->GetModel() && report->GetModel()->GetTitle() == title)
                found = report;
        }
        return found;
    }
    // Moves the combo's selection from the top down until it shows the text.
    static bool ChooseInCombo(CDialog& dialog, int id, const CStr& text) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
        if (!combo)
            return false;
        combo->SetFocus();
        for (int i = 0; i <= combo->GetCount(); ++i) {
            if (combo->GetCurSel() >= 0 && combo->GetLBText(combo->GetCurSel()) == text.Value())
                return true;
            NPlatform::SimulateKey(i == 0 ? VK_HOME : VK_DOWN);
            NPlatform::ProcessUiEvents();
        }
        return false;
    }
};

} // namespace NSpcEndToEnd
