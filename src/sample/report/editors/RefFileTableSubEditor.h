#pragma once
// The rows of a spec-limit or reference-file table on its editor page: per row the file's path
// (shortened to fit), a Browse button that picks a sample file and a Clear button. Control ids
// are the table's bases plus the row index.
#include "core/data/DynamicTable.h"
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"
#include "sample/report/RefDataFile.h"

#include <array>

struct zEvent;

class CRefFileTableSubEditor : public CSubEditor {
public:
    static constexpr int kMaxRows = 8;
    static constexpr int kPathChars = 40;

    CRefFileTableSubEditor(CMMBaseView* view, const TRefDataFileTable& table, int selectorOptions);

    // Shows every row's path again (a refresh of the form empties the texts).
    void Refresh() override;

    // Adds the fields of the next row; false beyond the rows the page can show.
    bool AddRow(CSpecAndID* row);

    // Lets the user pick the row's file; true when a file was chosen.
    bool Browse(int row);
    void ClearRow(int row);

    int GetRowCount() const { return m_rows.GetCount(); }
    const CStr& GetPathText(int row) const { return m_pathTexts.at(static_cast<std::size_t>(row)); }

private:
    INT OnBrowse(zEvent* event);
    INT OnClear(zEvent* event);
    void ShowPath(int row);

    TDynamicPtrTable<CSpecAndID> m_rows{false};
    int m_browseBaseId;
    int m_clearBaseId;
    int m_pathBaseId;
    int m_selectorCaptionId;
    bool m_readOnly;
    int m_selectorOptions;
    std::array<CStr, kMaxRows> m_pathTexts;
};
