#pragma once
// The editor of a summary section: its title, its variables and its formula sub-reports, which the
// operator adds, edits, copies, deletes and reorders. OK is refused while two variables share a
// name or a formula cannot be used, since formulas find variables by name; shared labels and
// titles only warn. Cancel puts the whole summary back, with whatever the variable and sub-report
// editors opened from here changed.
#include "scripts/editors/ScrStepEditor.h"
#include "scripts/steps/ScrAnlStep.h"

class CScrRptSummary;
class CScrSummaryListBox;

class CScrRptSummaryEdit : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1300;
    enum EControl : int {
        kTitle = 1551,
        kVariables = 2274,
        kSubReports = 2275,
        kNewVariable = 2276,
        kNewSubReport = 2277,
        kEditVariable = 2278,
        kEditSubReport = 2279,
        kCopyVariable = 2280,
        kCopySubReport = 2281,
        kDeleteVariable = 2284,
        kDeleteSubReport = 2285,
        kDeleteAllVariables = 2286,
        kDeleteAllSubReports = 2287,
        kVariableUp = 1528,
        kSubReportUp = 1529,
        kVariableDown = 1530,
        kSubReportDown = 1531,
    };
    // The two lists: variables and sub-reports.
    enum EList : int { kVariableList = 0, kSubReportList = 1, kListCount = 2 };
    // The duplicate texts: variable names, variable labels, sub-report titles, sub-report labels.
    enum EDuplicate : int { kSameName = 0, kSameVariableLabel, kSameTitle, kSameSubReportLabel };

    CScrRptSummaryEdit(CWnd* parent, CScrRptSummary& summary, const CScrRecordCollector* recordings);

    bool AttachFields() override;
    bool CanCloseWithOK() override;

    // Both lists from the summary, each followed by the empty row that stands for the end, with the
    // given rows selected; the buttons follow.
    void FillLists(int variableRow, int subReportRow);
    void UpdateButtons();
    // The objects whose text occurs more than once, sorted by it, one a line under the kind's
    // header; empty when there are none.
    CStr FindDuplicateNames(EDuplicate kind) const;
    // Moves the list's selected entry one place (step -1 or +1) when the move buttons allow it.
    void MoveSelected(int list, int step);
    // The refusal window of the last OK that was refused (modeless); null when none is open.
    HWND GetErrorWindow() const;

private:
    int EntryCount(int list) const;
    // The selected row; the empty last row when nothing is selected.
    int SelectedRow(int list);
    CScrSummaryListBox* List(int list) const { return m_lists[list]; }
    void FillList(int list, int row);
    void SelectRows(int list, int row);

    void NewEntry(int list);
    void EditSelected(int list);
    void CopySelected(int list);
    void DeleteSelected(int list);
    void DeleteAll(int list);
    // Formula errors of every sub-report, in list order.
    CStr CheckFormulas() const;
    void ShowRefusal(const CStr& text);

    void AddButton(int controlId);
    INT OnButton(zEvent* event);
    INT OnRowChosen(zEvent* event);
    INT OnVariableDoubleClicked(zEvent* event);
    INT OnSubReportDoubleClicked(zEvent* event);

    CScrRptSummary& m_summary;
    const CScrRecordCollector* m_recordings;
    CStr m_title;
    CScrSummaryListBox* m_lists[kListCount] = {};
    HWND m_errorWindow = nullptr;
};
