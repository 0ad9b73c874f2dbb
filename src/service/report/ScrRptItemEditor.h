#pragma once
// What the editors of a service test's graph, histogram and table items share: the title and
// show-if rule at the top, the variables offered (the recording's own, or the whole family's
// without one) and, for the items that choose records, the fields of which records they take.
#include "scripts/editors/ScrStepEditor.h"
#include "service/report/ScrRecordWindow.h"
#include "service/report/ScrRptTitledItem.h"

#include <vector>

template <class T> class CMMComboBoxTypedField;

class CScrRptItemEditor : public CScrStepEditor {
public:
    enum EItemControl : int {
        kTitle = 1551,
        // The record limits' fields.
        kPointStep = 2000,
        kStartOn = 2001,
        kEndOn = 2002,
        kStartTime = 2003,
        kEndTime = 2004,
        kStartUnits = 2005,
        kEndUnits = 2006,
        kFirstMode = 2009,
        kLastMode = 2010,
        kFirstCount = 2011,
        kLastCount = 2012,
        kFirstUnits = 2013,
        kLastUnits = 2014,
    };

protected:
    // The title and show-if fields come first; the recording (may be null) limits the variables
    // offered to its own.
    CScrRptItemEditor(CWnd* parent, UINT templateId, CScrRptTitledItem& item, const CScrRecording* recording);

    const std::vector<WORD>& OfferedVariables() const { return m_variables; }
    // The offered variables that have a name, each chosen as `leading` + its place in the list.
    void AddVariableItems(CMMComboBoxTypedField<int>& combo, int leading, int choice) const;
    // The edited title back into the item.
    void StoreTitle();

    // Which records the item takes: every n-th, from and to a time, the first or last so many.
    void AddRecordLimitFields(const SScrRecordLimits& limits);
    void EnableRecordLimitFields();
    void StoreRecordLimits(SScrRecordLimits& limits) const;

private:
    CScrRptTitledItem& m_item;
    std::vector<WORD> m_variables;
    CStr m_title;
    unsigned short m_pointStep = 1;
    short m_startOn = 0;
    short m_endOn = 0;
    double m_startMinutes = 0.0;
    double m_endMinutes = 0.0;
    unsigned short m_countMode = 1;
    unsigned short m_firstCount = 0;
    unsigned short m_lastCount = 0;
};
