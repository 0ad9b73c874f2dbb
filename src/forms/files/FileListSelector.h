#pragma once
// The file selector for several files at once: the selector's own form with a second list that
// holds the chosen files in the user's order. Files move from the folder's list into the chosen
// list (add button or double click) and back (remove button); Ctrl+Up / Ctrl+Down reorder the
// chosen list. A file is in only one of the two lists. An optional maximum limits the chosen
// files; without one, a check box can switch the whole choice off.
//
// The form edits its own copies of the caller's path list and check value; they reach the
// caller only when the user confirms with OK, so a cancelled form leaves them as they were.
#include "forms/files/FileSelector.h"

#include <vector>

class CSelectedFilesCtrl;
class CMMCheckField;

// Control ids and the template of the multi-file form.
enum EFileListSelectorControl : int {
    IDD_FILE_LIST_SELECTOR = 1091,
    IDC_FSEL_CHOSEN_LIST = 1450,
    IDC_FSEL_REMOVE = 1451,
    IDC_FSEL_ADD = 1444,
    IDC_FSEL_NO_FILES = 1445,
};

class CFileListSelector : public CFileSelector {
public:
    // chosenPaths and check belong to the caller and must outlive the selector; check may be null
    // (no check box then). A maximum below 0 sets no limit; with a limit the check box is hidden
    // and check comes back as it was given.
    CFileListSelector(const FileTypeRecord& record, std::vector<CStr>& chosenPaths, bool* check,
                      int statusMask, const CStr& initialPath, CFileSelectorInfo* info = nullptr,
                      int maximum = -1, CWnd* parent = nullptr);
    ~CFileListSelector() override;

    // Always the own form, whatever the record's kind.
    bool Run() override;

    // Moves the selected files of the folder's list into the chosen list; false when none is
    // selected.
    bool Add();
    // Moves the selected chosen files back; false when none is selected.
    bool Remove();
    // Add while there is room, remove while something is chosen (both off while the box is ticked).
    void UpdateButtons();

    void OnListDoubleClicked() override;
    // Leaves out the files already chosen.
    void AddListRow(CatalogRecord& record, int index) override;
    // OK stays enabled: an empty choice is a choice.
    void UpdateOkButton() override {}
    bool CanCloseWithOK() override;
    bool AttachFields() override;

    // The list being edited (the caller's list changes only on OK).
    const std::vector<CStr>& GetEditedPaths() const { return m_paths; }
    bool GetEditedCheck() const { return m_check; }
    int GetMaximum() const { return m_maximum; }
    bool IsChosen(const CStr& path) const;
    CSelectedFilesCtrl* GetChosenCtrl() const { return m_chosenCtrl; }
    CMMButtonField* GetAddButton() const { return m_addButton; }
    CMMButtonField* GetRemoveButton() const { return m_removeButton; }
    CMMCheckField* GetCheckField() const { return m_checkField; }

private:
    INT OnAddEvent(zEvent* event);
    INT OnRemoveEvent(zEvent* event);
    INT OnCheckEvent(zEvent* event);
    bool HasRoomFor(int count) const;
    bool IsSwitchedOff();
    void EnableOk();
    // The selected rows of the folder's list that can be used, as paths, in list order.
    std::vector<CStr> SelectedListPaths() const;

    std::vector<CStr>* m_callerPaths;
    bool* m_callerCheck;
    std::vector<CStr> m_paths;
    bool m_check = false;
    int m_maximum;
    // The check box is offered: no maximum and a caller's value to take it.
    bool m_offersBox = false;
    CSelectedFilesCtrl* m_chosenCtrl = nullptr;
    CMMButtonField* m_removeButton = nullptr;
    CMMButtonField* m_addButton = nullptr;
    CMMCheckField* m_checkField = nullptr;
};
