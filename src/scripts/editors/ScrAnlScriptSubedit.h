#pragma once
// The page of a form view that edits a step list: a numbered list of the steps, indented by their
// block depth, with buttons to insert, edit, delete, duplicate, move and clear steps, to import the
// steps of another script file, and a line showing the parameters of the selected step. It keeps
// repeat, recording and conditional blocks whole (a start and its end come and go together and
// never cross another block's start or end), the list's recording definitions exact and the list
// within its 16-bit count. After the last step there is always one empty line: selecting it means
// the end of the list.
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "forms/lists/MMFancyListCtrl.h"
#include "forms/views/EventServer.h"

class CFileSpec;
class CMMButtonField;
class CMMStaticField;
class CScrAnlScript;
class CScrAnlStep;
class CScrAnlScriptSubedit;

// The step lines; it passes the list's move requests (Ctrl+Up, Ctrl+Down) to its page.
class CScrStepsListCtrl : public CMMFancyListCtrl {
public:
    CScrStepsListCtrl(CMMBaseView* view, int controlId, CScrAnlScript* script, CScrAnlScriptSubedit* page);
    void OnMoveEntry(UINT key, int index) override;

private:
    CScrAnlScript* m_script;
    CScrAnlScriptSubedit* m_page;
};

class CScrAnlScriptSubedit : public CSubEditor {
public:
    enum EControl : int {
        kInsert = 1502,
        kEdit = 1503,
        kDelete = 1504,
        kClear = 1505,
        kList = 1506,
        kParams = 1507,
        kDuplicate = 1511,
        kImport = 1518,
        kMoveUp = 1528,
        kMoveDown = 1530,
    };
    static constexpr UINT kEditCaption = 2164;
    static constexpr UINT kViewCaption = 2165;
    static constexpr UINT kClearQuestion = 2387;
    static constexpr UINT kImportTitle = 2082;
    static constexpr UINT kImportOkLabel = 2432;
    static constexpr UINT kImportInsideBlock = 2562;
    static constexpr UINT kImportRecordingConflict = 2563;
    static constexpr UINT kImportTooManySteps = 2561;
    // The file selector's record (and folder) of script files.
    static constexpr int kScriptFileRecord = 3;

    CScrAnlScriptSubedit(int variant, CMMBaseView* view, CScrAnlScript* script, bool editable);
    ~CScrAnlScriptSubedit() override;

    void Refresh() override;

    // The actions of the buttons; each answers whether the list changed.
    bool Insert();
    bool EditSelected();
    bool DeleteSelected();
    bool ClearAll();
    bool DuplicateSelected();
    bool MoveUp();
    bool MoveDown();
    // Inserts the steps of a script file the operator chooses at the selected line.
    bool Import();

    // The selected line (the step count for the empty last line), -1 when none.
    int GetSelection() const;
    void Select(int line);
    // The text of line i as the list shows it: number, indent by depth, description.
    CStr LineText(int index) const;
    CScrStepsListCtrl* GetListCtrl() const { return m_list; }

private:
    CMMButtonField* MakeButton(int controlId, INT (CScrAnlScriptSubedit::*handler)(zEvent*));
    INT OnInsert(zEvent*) { return Insert() ? 1 : 1; }
    INT OnEdit(zEvent*) { return EditSelected() ? 1 : 1; }
    INT OnDelete(zEvent*) { return DeleteSelected() ? 1 : 1; }
    INT OnClear(zEvent*) { return ClearAll() ? 1 : 1; }
    INT OnDuplicate(zEvent*) { return DuplicateSelected() ? 1 : 1; }
    INT OnMoveUp(zEvent*) { return MoveUp() ? 1 : 1; }
    INT OnMoveDown(zEvent*) { return MoveDown() ? 1 : 1; }
    INT OnImport(zEvent*) { return Import() ? 1 : 1; }
    INT OnSelectionChanged(zEvent*);
    INT OnDoubleClick(zEvent*);

    void Fill();
    void RewriteFrom(int first, int select);
    void UpdateButtons();
    void MarkModified();
    bool Swap(int a, int b);
    // The nesting depth before step index: +1 per block start, -1 per block end, never below 0.
    int DepthBefore(int index) const;
    // The text of a step's line at the given depth of the blocks around it.
    CStr FormatLine(int index, const CScrAnlStep& step, int depth) const;
    bool ChooseImportFile(CFileSpec& file) const;
    // The first step of `source` whose recording does not fit the list's definitions, or null.
    const CScrAnlStep* FindRecordingConflict(const CScrAnlScript& source) const;
    HWND MessageParent() const;
    int MatchingEnd(int start) const;
    int MatchingStart(int end) const;
    CWnd* ParentWindow() const;

    int m_variant;
    CMMButtonField* m_insert = nullptr;
    CMMButtonField* m_edit = nullptr;
    CMMButtonField* m_delete = nullptr;
    CMMButtonField* m_clear = nullptr;
    CMMButtonField* m_duplicate = nullptr;
    CMMButtonField* m_import = nullptr;
    CMMButtonField* m_moveUp = nullptr;
    CMMButtonField* m_moveDown = nullptr;
    CMMStaticField* m_params = nullptr;
    CScrStepsListCtrl* m_list = nullptr;
    CMMBaseView* m_view;
    CScrAnlScript* m_script;
    WORD m_editable;
};
