#pragma once
// The editor of a two-variable statistics item: title and show-if rule, what x is (time, time
// since the first record or a variable) and the y variable with their units, the x range that
// counts, and for each quantity whether it is reported; the judged ones also take decimals, label
// and limits. Cancel puts the item back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "service/stats/ScrRpt2DStat.h"

#include <vector>

template <class T> class CMMComboBoxTypedField;

class CScrRpt2DStatEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1135;
    enum EControl : int {
        kRecordingName = 1550,
        kTitle = 1551,
        kX = 1571,
        kRestricted = 1572,
        kMin = 1574,
        kMax = 1575,
        kXUnit = 1579,
        kY = 1580,
        kYUnit = 1581,
        kSelectedFirst = 1820,
        kDecimalsFirst = 1840,
        kLabelFirst = 1860,
        kLimitsFirst = 1880,
    };
    // x positions 0 and 1 are the record time and the time since the first record; 2 + p the
    // recording's variable p.
    static constexpr unsigned short kFirstXVariable = 2;

    CScrRpt2DStatEditor(CWnd* parent, CScrRpt2DStat& item, const CScrRecording* recording);

    BOOL OnInitDialog() override;
    void OnLimitsButton(int controlId);

protected:
    bool Accept() override;

private:
    void FillLists();
    void FillUnits(CMMComboBoxTypedField<unsigned short>* combo, WORD variable, bool time, WORD current,
                   bool attached);
    WORD VariableAt(std::size_t position, WORD fallback) const;
    INT OnXChanged(zEvent* event);
    INT OnYChanged(zEvent* event);

    CScrRpt2DStat& m_item;
    const CScrRecording* m_recording;
    std::vector<WORD> m_variables;
    CStr m_title;
    unsigned short m_xPosition = 0;
    unsigned short m_yPosition = 0;
    short m_restricted = 0;
    double m_min = 0;
    double m_max = 1;
    CMMComboBoxTypedField<unsigned short>* m_xCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_yCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_xUnitCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_yUnitCombo = nullptr;
};
