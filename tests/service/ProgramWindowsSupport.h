#pragma once
// What the service program tests do with the running program's windows: choose files in the
// program's own file selector as an operator does, and find the report windows it has open.
#include "app/MainFrameBase.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "support/SelectorRead.h"
#include "support/UiSteps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace NServiceTest {

// Selects the rows of the selector's list that are named (and no other), then presses OK.
inline INT_PTR ConfirmSelectorFiles(CFileSelector& selector, const std::vector<std::string>& names) {
    NSelectorRead::WaitUntilRead(selector);
    CMMListCtrlField* list = selector.GetListField();
    list->SetItemState(-1, 0, LVIS_SELECTED);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::string name = CStr(list->GetItemText(row, 0)).GetNarrow();
        if (std::find(names.begin(), names.end(), name) != names.end())
            list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateClick(selector.GetDlgItem(IDC_FSEL_OK));
    NPlatform::ProcessUiEvents();
    return IDOK;
}

// The report windows among the main frame's own windows, oldest first.
inline std::vector<CReportFrame*> ReportFramesOf(const CMainFrameBase* frame) {
    return NUiSteps::WindowsOfKind<CReportFrame>(frame->GetAuxiliaryWindows());
}

} // namespace NServiceTest
