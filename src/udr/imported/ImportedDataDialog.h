#pragma once
// The edit dialog of a sample's imported pore data: the sets by name, text files imported into
// the list and selected sets deleted. Both act on the list at once; the caller keeps the undo
// point that Cancel returns to.
#include "forms/views/MMFormDialog.h"

class CImportedPoreDataSetList;
class CMMButtonField;
class CMMListBoxField;
struct zEvent;

class CImportedDataDialog : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1372;
    static constexpr int ID_LIST = 2603;
    static constexpr int ID_IMPORT = 2604;
    static constexpr int ID_DELETE = 2605;

    CImportedDataDialog(CWnd* parent, CImportedPoreDataSetList& list);

    BOOL OnInitDialog() override;

    // The names again, the first selected; import while the list has room, delete while a set is
    // selected.
    void RefreshList();
    void OnImport();
    void OnDelete();

    CMMListBoxField* GetListField() const { return m_listField; }

private:
    INT OnImportClicked(zEvent* event);
    INT OnDeleteClicked(zEvent* event);
    INT OnSelectionChanged(zEvent* event);
    void UpdateButtons();

    CImportedPoreDataSetList& m_list;
    CMMListBoxField* m_listField = nullptr;
    CMMButtonField* m_importField = nullptr;
    CMMButtonField* m_deleteField = nullptr;
};

// Reads the text file at path into the list and posts the report of what failed; false when the
// file cannot be read.
bool ImportImportedPoreDataFile(const CStr& path, CImportedPoreDataSetList& list, HWND parent);
