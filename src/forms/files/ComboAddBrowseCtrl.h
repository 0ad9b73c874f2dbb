#pragma once
// A combo field listing documents of one file type and ending with a browse entry that opens the
// file selector; the chosen file joins the list and becomes the selection. Items carry the index
// of their file in the path list, so two files with the same display name stay apart; entries
// naming no file (the browse entry, a "none" entry, the current name) carry -1.
//
// The bound text of the edited document holds the chosen file's path, so that two documents with
// the same description stay apart once the form is opened again; a caller whose document keeps
// the display name instead says so with BindDisplayName.
#include "core/storage/FileSpec.h"
#include "forms/files/ComboBrowseCreate.h"
#include "forms/lists/MMComboBoxField.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CFileSelectorInfo;

class CComboAddBrowseCtrl : public CMMComboBoxField {
public:
    static constexpr DWORD kNoFile = static_cast<DWORD>(-1);

    CComboAddBrowseCtrl(int controlId, CStr* boundName, CFileSelectorInfo* fileType, const CStr& mask);

    void SetCreationStrategy(std::shared_ptr<CComboBrowseCreate> strategy);
    // The bound text holds the display name rather than the path.
    void BindDisplayName() { m_bindsPath = 0; }
    bool BindsPath() const { return m_bindsPath != 0; }
    // Also keeps the chosen file's path in the edited document, which is what tells documents
    // with the same display name apart.
    void SetBoundFile(CStr* boundFile) { m_boundFile = boundFile; }

    // The selected item's file; with lookUp, a no-file selection looks for the bound file, then
    // for the bound name among the listed files.
    bool GetSelectedFile(CFileSpec& file, bool lookUp);
    virtual bool GetBrowseSelection(CFileSpec& file);
    virtual void AddBrowseItem();

    bool Attach(CMMBaseView* view) override;
    // Picking the browse entry browses first: a cancelled browse puts the earlier entry back
    // without a word, so the document neither applies nor marks anything.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnEditChanged() override;
    bool OnSelectionChanged() override;
    // Without the browse entry's marker.
    CStr GetItemText(int index) override;

    const std::vector<CStr>& GetPaths() const { return m_paths; }
    const CStr& GetBrowseText() const { return m_browseText; }
    int GetPreviousSelection() const { return m_previousSelection; }

protected:
    // Runs the selector when the browse entry is selected; true when a file was added.
    bool RunBrowseAction();
    // Whether a watched folder's last write time moved since the last look (and notes it).
    bool FoldersChanged();
    void StoreSelection();
    int IndexOfPath(const CStr& path) const;
    // Stores a chosen file into the bound text (its path or its name) and the bound file.
    void BindChoice(const CStr& path, const CStr& name);
    // The path the document names now: the bound file, else a path-bound text.
    CStr BoundPath() const;

    std::vector<CStr> m_paths;
    CStr* m_boundName;
    CStr* m_boundFile = nullptr;
    BYTE m_bindsPath = 1;
    CStr m_browseText;
    CStr m_mask;
    CFileSelectorInfo* m_fileType;
    int m_previousSelection = -1;
    std::map<CStr, std::int64_t> m_folderTimes;
    std::shared_ptr<CComboBrowseCreate> m_strategy;
};

// The browse entry's text in the control: a bullet and a space before the browse text.
CStr BrowseEntryText(const CStr& browseText);
// The caption of a browse combo's file dialog, naming the kind of file the mask stands for.
CStr BrowseCaption(const CStr& mask);
// The text a list shows for a file: its file name, so that two files never look alike, followed by
// its description where that says more than the name.
CStr FileEntryText(const CFileSpec& file, const CStr& description);
// The same with the description (attribute 4) from the catalogue.
CStr BrowseDisplayName(const CFileSpec& file);
// Whether a kept display name names the file: as the lists name it now, or as they named it before
// (its description, else its file name).
bool NamesFile(const CStr& name, const CFileSpec& file);
// The same with the file's description as a listing of its folder gave it.
bool NamesFile(const CStr& name, const CFileSpec& file, const CStr& description);
// The attribute groups whose columns a browse for mask lists, chosen by the kind of document in
// the main frame's active editor (a sample, a method, a report): empty for other documents, for
// "*.ADP" and without an active editor.
std::vector<int> BrowseAttributeGroups(const CStr& mask);
