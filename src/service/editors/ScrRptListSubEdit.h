#pragma once
// The report-section list inside a service test's forms: the check list of sections with the
// buttons that add a data, summary or log section, edit, delete, clear and reorder them. Each button
// exists only when the form has its control. Changes go straight into the list.
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

class CMMBaseView;
class CMMButtonField;
class CScrRptList;
class CScrRptListField;
class CWnd;
struct zEvent;

class CScrRptListSubEdit : public CSubEditor {
public:
    enum EControl : int {
        kAddData = 1514,
        kAddLog = 1515,
        kEdit = 1516,
        kDelete = 1517,
        kDeleteAll = 1520,
        kList = 1521,
        kMoveUp = 1524,
        kMoveDown = 1525,
        kAddSummary = 1664,
    };
    static constexpr unsigned kDeleteAllQuestion = 2388;

    // Keeps a snapshot of the list while it lives.
    CScrRptListSubEdit(int variant, CMMBaseView* view, CScrRptList* list);
    ~CScrRptListSubEdit() override;

    void Refresh() override;

    // kind 0 log, 1 data, 2 summary. False when nothing was added.
    bool OnAddSection(unsigned short kind);
    bool OnEditSection();
    bool OnDeleteSection();
    bool OnDeleteAll();
    bool OnMoveUp();
    bool OnMoveDown();
    void UpdateButtons();
    // Copies of the other list's sections, in order, at the selected row (or the end).
    void InsertSectionsFrom(const CScrRptList& other);

    CScrRptListField* GetListField() const { return m_field; }
    // The selected row; the count of sections when the empty row or nothing is selected.
    int GetInsertRow() const;
    void Select(int row);

private:
    CMMButtonField* MakeButton(int controlId, INT (CScrRptListSubEdit::*handler)(zEvent*));
    INT OnAddDataClicked(zEvent* event);
    INT OnAddSummaryClicked(zEvent* event);
    INT OnAddLogClicked(zEvent* event);
    INT OnEditClicked(zEvent* event);
    INT OnDeleteClicked(zEvent* event);
    INT OnDeleteAllClicked(zEvent* event);
    INT OnMoveUpClicked(zEvent* event);
    INT OnMoveDownClicked(zEvent* event);
    INT OnSelectionChanged(zEvent* event);
    INT OnDoubleClick(zEvent* event);
    // -1 when no section is selected.
    int SelectedSection() const;
    bool Swap(int upper);
    void Changed(int select);
    CWnd* ParentWindow() const;

    int m_variant;
    CMMBaseView* m_view;
    CScrRptList* m_list;
    CScrRptListField* m_field = nullptr;
    CMMButtonField* m_edit = nullptr;
    CMMButtonField* m_delete = nullptr;
};
