/*
 * Extends the samples rows so that refreshing slot 0 also shows the note and test value of the
 * test in it, written straight to the owner's dialog controls.
 */
#include "service/run/ServiceTestSlotSubEditor.h"

#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTestSamplesData.h"

#include <string>

CServiceTestSlotSubEditor::CServiceTestSlotSubEditor(CMMBaseView* owner,
                                                     std::shared_ptr<CServiceTestSamplesData> samples)
    : CAnalysisSamplesSubEditor(owner, samples, 0), m_tests(std::move(samples)) {
    // The base refreshed its rows before this part of the editor existed.
    for (UINT i = 0; i < GetSlotCount(); ++i)
        RefreshRow(i);
}

void CServiceTestSlotSubEditor::RefreshRow(UINT i) {
    CAnalysisSamplesSubEditor::RefreshRow(i);
    if (i == 0)
        ShowTestFacts();
}

void CServiceTestSlotSubEditor::ShowTestFacts() {
    const std::shared_ptr<CScrSample> test = m_tests ? m_tests->GetTest() : nullptr;
    const CScrSampleInfo* info = test ? test->GetInfo() : nullptr;
    CStr note;
    CStr value;
    // Without a test both texts stay empty and are still written, which wipes the previous test's
    // facts.
    if (info) {
        note = info->GetNotes();
        value = std::to_string(info->TestValue);
    }
    SetItemText(kNoteEdit, note);
    SetItemText(kTestValueEdit, value);
}

void CServiceTestSlotSubEditor::SetItemText(int id, const CStr& text) {
    CMMBaseView* owner = GetOwner();
    CWnd* wnd = owner ? owner->GetWnd() : nullptr;
    // A missing owner, window or control ends quietly with nothing written.
    CWnd* item = wnd && wnd->GetSafeHwnd() ? wnd->GetDlgItem(id) : nullptr;
    if (item)
        item->SetWindowText(std::u16string_view(text.Value()));
}
