#pragma once
// Files a report compares a sample with: a path with its identification text, the rows that name
// spec-limit and reference files, and the two tables of the report parameters.
#include "core/data/DynamicTable.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

class CMMBaseView;
class CRefFileTableSubEditor;
class CT2PreparedData;
class Editor;
class Hub;

class CSpecAndID : public CBaseDataContainer {
public:
    CSpecAndID() = default;
    CSpecAndID(const CSpecAndID& other) = default;
    CSpecAndID& operator=(const CSpecAndID& other);

    void Clear() override;
    std::size_t GetSize() const override { return 3 + spec.GetSize() + id.GetStreamSize(); }

    CStr id;
    CFileSpec spec;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// A row of a file table, with room for a use of the program's prepared-data cache. A copy never
// holds a use.
class TRefDataFile : public CSpecAndID {
public:
    static constexpr DWORD kNoResult = 5;

    TRefDataFile() = default;
    TRefDataFile(const TRefDataFile& other);
    TRefDataFile& operator=(const TRefDataFile& other);
    ~TRefDataFile() override;

    void Clear() override;
    bool HoldsRef() const { return m_holdsRef != 0; }
    WORD GetResultCode() const { return static_cast<WORD>(m_refStatus & 0xFFFF); }
    void SetResultCode(WORD code) { m_refStatus = (m_refStatus & 0xFFFF0000u) | code; }
    const CT2PreparedData* GetData() const { return m_data; }
    // Takes a use of the program's prepared-data cache for the file the row names, giving back
    // the one it held; the result code tells how it went (5 ready). Null for a null path, a path
    // that names no existing file, or a file that gives no prepared data.
    const CT2PreparedData* LoadData();

protected:
    WORD ReadBody(std::istream& is) override;

private:
    void ReleaseUse();

    DWORD m_holdsRef = 0;
    DWORD m_refStatus = kNoResult;
    CT2PreparedData* m_data = nullptr;
};

// The editor's identifiers of a file table.
struct SRefTableIds {
    int editorTemplateId;
    int selectorCaptionId;
    int browseButtonBaseId;
    int clearButtonBaseId;
    int pathTextBaseId;
    int reportTitleId;
    int readOnly;
    int selectorOptions;
};

class TRefDataFileTable : public TDynamicTableDC<TRefDataFile> {
public:
    TRefDataFileTable(const SRefTableIds& ids, WORD rows) : m_ids(ids) { SetSize(rows); }
    const SRefTableIds& GetIds() const { return m_ids; }

    // Shows the table's editor page in the owner's window, bringing an open one to the front;
    // false when the page cannot be made.
    bool OpenEditor(Editor& owner, Hub* hub, const CFileSpec& spec);
    // The rows of the table on the view, one per file.
    CRefFileTableSubEditor* CreateRowsEditor(CMMBaseView* view, int selectorOptions);

private:
    SRefTableIds m_ids;
};

class CT2SpecFileTable : public TRefDataFileTable {
public:
    CT2SpecFileTable();
};

class CT2RefFileTable : public TRefDataFileTable {
public:
    CT2RefFileTable();
};
