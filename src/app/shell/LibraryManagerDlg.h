#pragma once
// Picks one of the program's file libraries (template 1240) to manage its folders. One library
// file per kind of data file; the file dialogs' library table says which kinds have one.
#include "core/storage/FileSpec.h"
#include "forms/views/MessageFormDlg.h"

#include <map>

class CMMComboBoxField;

struct SLibraryTableEntry {
    bool isLibrary = false;
    // Null when the entry has no valid library file.
    CFileSpec libraryFile;
};
using TLibraryTable = std::map<int, SLibraryTableEntry>;

class CLibraryManagerDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1240;
    static constexpr int kLibraryCombo = 2195;
    static constexpr int kManageButton = 2194;
    // The key of the table that never has a library of its own.
    static constexpr int kExcludedKey = 9;

    CLibraryManagerDlg(CWnd* parent, const TLibraryTable& table);

    // Finds the selected library's file; on this system no window manages its folders.
    INT OnManage(zEvent* event);
    // The library file of the selected item; null when none is selected.
    CFileSpec GetSelectedLibrary();

private:
    TLibraryTable m_table;
    CMMComboBoxField* m_combo = nullptr;
};
