// The editor of a two-variable statistics item.

#include "service/stats/ScrRpt2DStatEditor.h"

#include "forms/fields/MMActionButton.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMTextEditField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/stats/NoviceRpt2DStatSubEditor.h"
#include "service/stats/ScrStatLimitsDlg.h"

// Builds the form that edits one two-variable statistics item and writes the result back. The
// constructor binds the fields to the item's entries, but the title is edited in a copy that
// reaches the item only in Accept. The x and y choice is left to a sub-editor, which Accept asks
// to store its choice.
CScrRpt2DStatEditor::CScrRpt2DStatEditor(CWnd* parent, CScrRpt2DStat& item, const CScrRecording* recording)
    : CScrStepEditor(parent, kTemplate, item, false), m_item(item), m_recording(recording) {
    item.GetTitle(m_title);
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    // Without its quantity list: here every quantity has a box of its own.
    m_pairEditor =
        new CNoviceRpt2DStatSubEditor(item.GetVariant(), this, recording, item.GetPair(), 0, false);
    // Control ids are a block's first id plus n: quantity 14 uses 1834, 1854, 1874 and 1894. The
    // blocks lie 20 apart, so a twenty-first quantity would run into the next block.
    for (int n = 0; n < CScrRpt2DStat::kStatCount; ++n) {
        SScrStatEntry& entry = item.GetEntry(n);
        CMMCheckField* box = AddCheck(kSelectedFirst + n, entry.selected);
        if (!Is2DJudged(n))
            continue;
        CMMTextEditField* decimals = AddText(kDecimalsFirst + n, entry.decimals, 0);
        CMMTextEditField* label = AddText(kLabelFirst + n, entry.label, 0);
        AddField(new CMMActionButton(kLimitsFirst + n, [this, n] { OnLimitsButton(kLimitsFirst + n); }));
        if (box) {
            box->EnableWhenChecked(decimals, true);
            box->EnableWhenChecked(label, true);
        }
    }
}

BOOL CScrRpt2DStatEditor::OnInitDialog() {
    const BOOL result = CScrStepEditor::OnInitDialog();
    if (CWnd* name = GetDlgItem(kRecordingName))
        name->SetWindowText(m_recording ? m_recording->GetName().c_str() : u"");
    return result;
}

void CScrRpt2DStatEditor::OnLimitsButton(int controlId) {
    const int n = controlId - kLimitsFirst;
    // Only judged quantities were given a limits button, so an id for another one is ignored, as
    // is one outside the list.
    if (n < 0 || n >= CScrRpt2DStat::kStatCount || !Is2DJudged(n))
        return;
    CScrStatLimitsDlg limits(this, m_item.GetEntry(n), 17, 9);
    limits.Run();
}

bool CScrRpt2DStatEditor::Accept() {
    for (int n = 0; n < CScrRpt2DStat::kStatCount; ++n)
        m_item.GetEntry(n).decimals.Trim();
    m_item.SetTitle(m_title);
    m_pairEditor->StoreChoice();
    return true;
}
