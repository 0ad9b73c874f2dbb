#pragma once
// The running program as the SPC end-to-end tests drive it: menu commands chosen as a user
// chooses them, idle time in which a report run takes its deferred steps, the report window of a
// title, and a combo entry chosen with the keyboard.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/Defaults.h"
#include "core/runtime/DeferredCallQueue.h"
#include "forms/files/FileSelector.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/variables/T3SPCVariable.h"

#include <functional>
#include <memory>

namespace NSpcEndToEnd {

// The system file dialog (Save As, a folder's browse button), answering with one path.
class CSystemFileAnswer : public ISystemFileDialog {
public:
    CSystemFileAnswer() : m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CSystemFileAnswer() override { CFileSelector::SetSystemFileDialog(m_previous); }
    CSystemFileAnswer(const CSystemFileAnswer&) = delete;
    CSystemFileAnswer& operator=(const CSystemFileAnswer&) = delete;
    int Ask(CFileSelector&, std::vector<CStr>& chosen) override {
        ++asked;
        chosen.push_back(path);
        return 1;
    }
    CStr path;
    int asked = 0;

private:
    ISystemFileDialog* m_previous;
};

class CSpcProgramRig : public NEndToEnd::CRunningProgram {
protected:
    ~CSpcProgramRig() override { StopProgram(); }

    // The program, and the SPC manager its start made over the program folder, on the program's
    // menu hub.
    bool StartProgram() {
        if (!Start("T410"))
            return false;
        spc = program->GetSPCManager();
        return spc != nullptr;
    }
    // The manager goes with the application.
    void StopProgram() {
        spc = nullptr;
        Stop();
    }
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
    // The next chart editor takes the variable and, with sigmaLimits, the centre at the mean and
    // the limits at three deviations (the default count).
    static void ChartHandler(NPlatform::CScriptedDialogRunner& runner, short id, bool sigmaLimits) {
        runner.OnNextDialog([id, sigmaLimits](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            EXPECT_TRUE(ChooseInCombo(dialog, CControlGraphEdit::kVariableCombo,
                                      CT3SPCVariable(id, 0, 0).GetNameText()));
            if (sigmaLimits) {
                NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kFirstCenterButton + 1));
                NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kSigmaButton));
            }
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDOK;
        });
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

    CT3SPCManager* spc = nullptr;
};

} // namespace NSpcEndToEnd
