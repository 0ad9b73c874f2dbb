#pragma once
// The editor of a one-variable statistics item: title and show-if rule, the variable with its unit
// and window, and for each statistic whether it is reported, its decimals, label and limits.
// Cancel puts the item back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "service/stats/ScrRpt1DStat.h"

class CNoviceRpt1DStatSubEditor;

class CScrRpt1DStatEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1134;
    enum EControl : int {
        kRecordingName = 1550,
        kTitle = 1551,
        // The variable, its window and unit are those of the variable choice's sub-editor.
        kVariable = 1570,
        kWindow = 1577,
        kUnit = 1578,
        kSelectedFirst = 1820,
        kDecimalsFirst = 1840,
        kLabelFirst = 1860,
        kLimitsFirst = 1880,
    };

    // The recording (may be null) limits the variables offered to its own.
    CScrRpt1DStatEditor(CWnd* parent, CScrRpt1DStat& item, const CScrRecording* recording);

    BOOL OnInitDialog() override;
    // The statistic's limits dialog (button 1880 + i).
    void OnLimitsButton(int controlId);
    // The variable at the chosen position.
    WORD GetChosenVariable() const;
    CNoviceRpt1DStatSubEditor* GetVariableEditor() const { return m_variableEditor; }

protected:
    bool Accept() override;

private:
    CScrRpt1DStat& m_item;
    const CScrRecording* m_recording;
    CStr m_title;
    // Owned by the form.
    CNoviceRpt1DStatSubEditor* m_variableEditor = nullptr;
};
