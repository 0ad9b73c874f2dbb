#pragma once
// The page that edits a spec-limit or reference-file table of the report parameters: one row of
// path, Browse and Clear per file of the table. Cancel puts the table back as the page found it.
#include "forms/editors/MMIEditor.h"

class CRefFileTableSubEditor;
class TRefDataFileTable;

class CRefFileTableEditor : public CMMIEditor {
public:
    CRefFileTableEditor(TRefDataFileTable* table, CContainer* container, Hub* hub, const CFileSpec& spec);

    // A read-only window keeps Browse and Clear disabled.
    void RefreshAll() override;

    TRefDataFileTable* GetTable() const { return m_table; }
    CRefFileTableSubEditor* GetRowsEditor() const { return m_rows; }
    void SetRowsEditor(CRefFileTableSubEditor* rows) { m_rows = rows; }

private:
    TRefDataFileTable* m_table;
    CRefFileTableSubEditor* m_rows = nullptr; // owned by the view
};
