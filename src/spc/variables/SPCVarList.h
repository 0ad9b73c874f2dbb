#pragma once
// The chosen SPC variables, stored as one subset of the SPC file beside the program. Entry 0 is
// always the empty variable, which the combo boxes show as "none"; the chosen variables follow.
// Reports take a clone, so a later edit of the list leaves them as they were.
#include "core/storage/CoordSubset.h"
#include "spc/variables/SPCVarTable.h"

#include <memory>

class CSPCVarComboBox;
class CWnd;

inline constexpr WORD kSPCVarListSubsetType = 575;
// The open mode of the list on its file.
inline constexpr int kSPCVarListMode = 4;

class CBaseSPCVarList : public CCoordSubset {
public:
    // Opened on the file (mode 4) and bound, which reads the list; a missing or unreadable list
    // leaves the one-entry list. A file this user may not write is opened for reading: its list
    // is shown and the user told that changes cannot be saved. The list owns the table.
    CBaseSPCVarList(Hub* hub, const CFileSpec& file, std::unique_ptr<CSPCVarTable> table);
    ~CBaseSPCVarList() override = default;

    // Held for reading only: an edit cannot be saved.
    bool IsReadOnly() const;

    // A report may open the SPC file to save its definition while the list holds it for editing.
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    WORD GetSubsetType() const override { return kSPCVarListSubsetType; }

    // Attached to the same hub, bound to no file, holding a clone of the table.
    virtual std::unique_ptr<CBaseSPCVarList> Clone() const;
    // Runs the kind's editor on the list; true when the user confirmed.
    virtual bool Edit(CWnd* parent);
    virtual CStr GetTitleText() const { return CStr(); }
    virtual std::unique_ptr<CBaseSPCVariable> NewVariable() const;

    // The list holds exactly the empty variable.
    void Clear() override;
    std::size_t GetSize() const override { return m_table->GetSize() + 1; }

    WORD GetCount() const { return m_table->GetCount(); }
    // i below GetCount.
    CBaseSPCVariable* GetVariable(WORD i) const { return (*m_table)[i]; }
    // The first variable with the id; -1 when none has it.
    int IndexOfId(short id) const;
    void AddVariable(const CBaseSPCVariable& variable);
    // Only the empty variable is left.
    void ResetToNone();
    CSPCVarComboBox* CreateComboBox(int controlId, int* selection);

    const CSPCVarTable& GetTable() const { return *m_table; }

protected:
    // The copy: the other list's hub, no file.
    CBaseSPCVarList(const CBaseSPCVarList& other);
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::unique_ptr<CSPCVarTable> m_table;
};

class CT3SPCVarList : public CBaseSPCVarList {
public:
    static constexpr UINT kTitleStringId = 19850;

    CT3SPCVarList(Hub* hub, const CFileSpec& file);

    std::unique_ptr<CBaseSPCVarList> Clone() const override;
    // The options editor, modal.
    bool Edit(CWnd* parent) override;
    CStr GetTitleText() const override { return CStr(kTitleStringId); }
    std::unique_ptr<CBaseSPCVariable> NewVariable() const override;

protected:
    CT3SPCVarList(const CT3SPCVarList& other) : CBaseSPCVarList(other) {}
};
