#pragma once
// The editor of a service test's table item: its title and show-if rule, which records it lists
// (every n-th, from and to a time, the first or last so many) and what each of its eight columns
// shows. Cancel puts the item back as it was.
#include "service/report/ScrRptItemEditor.h"
#include "service/report/ScrRptTable.h"

#include <array>

class CScrReportOptionsTableEditor : public CScrRptItemEditor {
public:
    static constexpr UINT kTemplate = 1126;
    enum EControl : int {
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
    std::array<int, CScrRptTable::kColumns> m_choices{};
};
