#pragma once
// The user-defined report's page as an operator reaches it in a sample's window: the report
// options page, the item chosen in its list and opened with the page's Edit button; its buttons
// pressed and its combos moved with the keyboard.
#include "forms/editors/Container.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "platform/controls/ListBox.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "udr/hgporo/UDREditor.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

namespace NUDRPage {

constexpr int kReportList = 2233;
constexpr int kEditItem = 2234;

inline NHgPoro::CUDRType* ItemOf(const CT2Sample& sample) {
    CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
    return list ? dynamic_cast<NHgPoro::CUDRType*>(list->GetReport(POSITION_USER_DEFINED)) : nullptr;
}

inline void Press(CWnd& form, int id) {
    NPlatform::SimulateClick(form.GetDlgItem(id));
    NPlatform::ProcessUiEvents();
}

inline void ChooseInCombo(CWnd& form, int id, int downs) {
    form.GetDlgItem(id)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_HOME);
    for (int i = 0; i < downs; ++i)
        NPlatform::SimulateKey(VK_DOWN);
    NPlatform::ProcessUiEvents();
}

// The report options page of the window, the user-defined item chosen in its list and its page
// opened with the page's Edit button; null (with a failure) when a step is missing.
inline CUDREditor* OpenItemPage(CContainer* window, CT2Sample& sample) {
    if (!window || !sample.GetReportOptions()->OpenEditor(window->GetSafeHwnd())) {
        ADD_FAILURE() << "no report options page";
        return nullptr;
    }
    NPlatform::ProcessUiEvents();
    auto* options =
        dynamic_cast<CReportOptsEditor*>(window->FindPageByTemplate(CReportOptsEditor::kTemplate));
    auto* list = options ? dynamic_cast<CListBox*>(options->GetDlgItem(kReportList)) : nullptr;
    if (!list) {
        ADD_FAILURE() << "no report list";
        return nullptr;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetText(i).find(CStr(IDS_UDR_REPORT_NAME).Value()) == std::u16string::npos)
            continue;
        // Scrolled into view, as the operator scrolls to it in a small window.
        list->SetTopIndex(i);
        NPlatform::ProcessUiEvents();
        RECT rect{};
        list->GetItemRect(i, &rect);
        NPlatform::SimulateClickAt(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        NPlatform::ProcessUiEvents();
        Press(*options, kEditItem);
        EXPECT_GE(window->FindChildContainer(IDD_UDR_EDITOR), 0)
            << "no child page, edit enabled " << options->GetDlgItem(kEditItem)->IsWindowEnabled()
            << ", read-only window " << window->IsReadOnly() << ", chosen " << list->GetCurSel() << " of "
            << list->GetCount();
        const int index = window->FindChildContainer(IDD_UDR_EDITOR);
        CContainer* child = index >= 0 ? window->GetChildContainer(index) : nullptr;
        return child ? dynamic_cast<CUDREditor*>(child->FindPageByTemplate(IDD_UDR_EDITOR)) : nullptr;
    }
    return nullptr;
}

} // namespace NUDRPage
