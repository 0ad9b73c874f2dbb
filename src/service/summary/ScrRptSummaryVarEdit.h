#pragma once
// The editor of a summary variable: the recording whose table supplies its values, its name and
// label, whether the results show it, its decimals, and the statistic it stands for. OK needs a
// name without blanks, since formulas use the variable by it. Cancel puts the variable back as it
// was.
#include "scripts/editors/ScrStepEditor.h"
#include "scripts/steps/ScrAnlStep.h"

class CMMComboBoxField;
class CNoviceRpt1DStatSubEditor;
class CNoviceRpt2DStatSubEditor;
class CScrRptSummaryVar;

class CScrRptSummaryVarEdit : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1301;
    enum EControl : int {
        kRecording = 1550,
        kName = 2289,
        kShown = 2290,
        kLabel = 2291,
        kDecimals = 1840,
        kStat1D = 2293,
        kStat2D = 2294,
    };

    CScrRptSummaryVarEdit(CWnd* parent, CScrRptSummaryVar& variable, const CScrRecordCollector* recordings);

    bool AttachFields() override;
    bool CanCloseWithOK() override;

    // The recording name becomes the chosen entry's text, and both statistic parts offer the
    // variables of the recording of that name (all of the variant's when the script has none).
    void OnRecordingChanged();
    // The statistic part of the chosen kind is usable, the other not.
    void OnKindChanged();

protected:
    void UpdateEnables() override { OnKindChanged(); }

private:
    // The recording definition of the name; null when the script has none of it.
    const CScrNamedEntry* RecordingOf(const CStr& name) const;
    INT OnRecordingChosen(zEvent* event);

    CScrRptSummaryVar& m_variable;
    const CScrRecordCollector* m_recordings;
    CStr m_name;
    CStr m_label;
    short m_shown = 0;
    short m_decimals = 0;
    unsigned short m_kind = 0;
    CMMComboBoxField* m_recordingCombo = nullptr;
    CNoviceRpt1DStatSubEditor* m_stat1D = nullptr;
    CNoviceRpt2DStatSubEditor* m_stat2D = nullptr;
};
