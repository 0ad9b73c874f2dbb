#pragma once
// The editor of a two-variable statistics item: title and show-if rule, what x is (time, time
// since the first record or a variable) and the y variable with their units, the x range that
// counts, and for each quantity whether it is reported; the judged ones also take decimals, label
// and limits. Cancel puts the item back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "service/stats/NoviceRpt2DStatSubEditor.h"
#include "service/stats/ScrRpt2DStat.h"

class CScrRpt2DStatEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1135;
    enum EControl : int {
        kRecordingName = 1550,
        kTitle = 1551,
        // The pair's controls are those of the variable pair's sub-editor.
        kX = CNoviceRpt2DStatSubEditor::kX,
        kRestricted = CNoviceRpt2DStatSubEditor::kRestricted,
        kMin = CNoviceRpt2DStatSubEditor::kMin,
        kMax = CNoviceRpt2DStatSubEditor::kMax,
        kXUnit = CNoviceRpt2DStatSubEditor::kXUnit,
        kY = CNoviceRpt2DStatSubEditor::kY,
        kYUnit = CNoviceRpt2DStatSubEditor::kYUnit,
        kSelectedFirst = 1820,
        kDecimalsFirst = 1840,
        kLabelFirst = 1860,
        kLimitsFirst = 1880,
    };
    // x positions 0 and 1 are the record time and the time since the first record; 2 + p the
    // recording's variable p.
    static constexpr unsigned short kFirstXVariable = CNoviceRpt2DStatSubEditor::kFirstXVariable;

    CScrRpt2DStatEditor(CWnd* parent, CScrRpt2DStat& item, const CScrRecording* recording);

    BOOL OnInitDialog() override;
    void OnLimitsButton(int controlId);
    CNoviceRpt2DStatSubEditor* GetPairEditor() const { return m_pairEditor; }

protected:
    bool Accept() override;

private:
    CScrRpt2DStat& m_item;
    const CScrRecording* m_recording;
    CStr m_title;
    // Owned by the form.
    CNoviceRpt2DStatSubEditor* m_pairEditor = nullptr;
};
