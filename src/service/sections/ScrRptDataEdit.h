#pragma once
// The editor of a data section of a service test's report: its title, the recording it reports,
// and its items, which the operator adds (of every kind the program can make), edits, deletes and
// moves. New items offer the variables of the chosen recording, or all variables when the script
// defines no recording of that name. Cancel puts the section back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "service/report/ScrRptItemBase.h"

class CMMButtonField;
class CMMComboBoxField;
class CMMListBoxField;
class CScrRptData;

class CScrRptDataEdit : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1125;
    enum EControl : int {
        kDataSet = 1550,
        kTitle = 1551,
        kNewTable = 1552,
        kNewGraph = 1553,
        kNewStat1D = 1554,
        kNewStat2D = 1555,
        kEditItem = 1556,
        kDeleteItem = 1557,
        kNewHistogram = 1558,
        kItems = 1560,
        kMoveUp = 1526,
        kMoveDown = 1527,
    };

    CScrRptDataEdit(CWnd* parent, CScrRptData& section, const CScrRecordCollector* recordings);

    BOOL OnInitDialog() override;

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    // The item kind a new-item button makes.
    static WORD KindOfButton(int controlId);
    // The recording of the current data-set name; none lets an item offer every variable.
    const CScrRecording* CurrentRecording() const;
    // One row per item, then the empty row that stands for the end; the row is selected.
    void FillRows(int select);
    // The selected row; the empty last row when nothing is selected.
    int SelectedRow();

    void AddItem(WORD kind);
    void EditSelected();
    void DeleteSelected();
    void MoveSelected(int step);

    INT OnButton(zEvent* event);
    INT OnDataSetChosen(zEvent* event);
    INT OnRowChosen(zEvent* event);
    INT OnRowDoubleClicked(zEvent* event);

    CScrRptData& m_section;
    const CScrRecordCollector* m_recordings;
    CStr m_title;
    CMMComboBoxField* m_dataSets = nullptr;
    CMMListBoxField* m_rows = nullptr;
};
