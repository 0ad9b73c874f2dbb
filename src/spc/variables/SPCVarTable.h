#pragma once
// The tables of SPC variables: owning tables (every table the SPC code makes) delete their
// variables; a referring table only points at them and refuses to read. Entries may be null. The
// porosimetry table makes and copies porosimetry variables, so every variable keeps its kind.
#include "core/data/DynamicTable.h"
#include "spc/variables/SPCVariable.h"

#include <memory>

class CSPCVarTable : public TDynamicPtrTable<CBaseSPCVariable> {
public:
    explicit CSPCVarTable(bool ownsElements = true) : TDynamicPtrTable<CBaseSPCVariable>(ownsElements) {}

    // An owning table copies each variable into a new base variable; a referring one shares the
    // pointers.
    virtual std::unique_ptr<CSPCVarTable> Clone() const;
    // Appends a copy of the variable as the table's kind makes it.
    int AddCopy(const CBaseSPCVariable& variable);
};

class CT3SPCVarTable : public CSPCVarTable {
public:
    CT3SPCVarTable() : CSPCVarTable(true) {}

    CBaseSPCVariable* CreateElement() override;
    std::unique_ptr<CSPCVarTable> Clone() const override;
};
