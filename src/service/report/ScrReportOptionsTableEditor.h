#pragma once
// The editor of a service test's table item: its title and show-if rule, which records it lists
// (every n-th, from and to a time, the first or last so many) and what each of its eight columns
// shows. Cancel puts the item back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "service/report/ScrRptTable.h"

#include <array>

class CScrReportOptionsTableEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1126;
    enum EControl : int {
        kTitle = 1551,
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
        kColumnFirst = 1800,
    };
    // The column choices before the variables; a variable is 3 + its place in the list.
    enum EChoice : int {
        CHOICE_NONE = 0,
        CHOICE_RECORD_TIME = 1,
        CHOICE_ELAPSED = 2,
        CHOICE_FIRST_VARIABLE = 3
    };

    // The recording (may be null) limits the variables offered to its own.
    CScrReportOptionsTableEditor(CWnd* parent, CScrRptTable& item, const CScrRecording* recording);

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    void AddColumnChoices(int column);

    CScrRptTable& m_item;
    // The variables offered, in list order.
    std::vector<WORD> m_variables;
    CStr m_title;
    unsigned short m_pointStep;
    short m_startOn;
    short m_endOn;
    double m_startMinutes;
    double m_endMinutes;
    unsigned short m_countMode;
    unsigned short m_firstCount;
    unsigned short m_lastCount;
    std::array<int, CScrRptTable::kColumns> m_choices{};
};
