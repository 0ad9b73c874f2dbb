/*
 * Copies variable tables entry by entry, keeping null entries in place so that indexes in the copy
 * match those in the source.
 */
#include "spc/variables/SPCVarTable.h"

#include "spc/variables/T3SPCVariable.h"

std::unique_ptr<CSPCVarTable> CSPCVarTable::Clone() const {
    // The copy takes over the ownership mode: one that shares pointers must not delete them.
    auto copy = std::make_unique<CSPCVarTable>(OwnsElements());
    for (WORD i = 0; i < GetCount(); ++i) {
        CBaseSPCVariable* item = (*this)[i];
        if (!OwnsElements() || !item)
            copy->Add(item);
        else
            copy->Add(new CBaseSPCVariable(*item));
    }
    return copy;
}

int CSPCVarTable::AddCopy(const CBaseSPCVariable& variable) {
    // The table takes over the released pointer, so it must be an owning one.
    return Add(variable.Clone().release());
}

CBaseSPCVariable* CT3SPCVarTable::CreateElement() {
    return new CT3SPCVariable;
}

std::unique_ptr<CSPCVarTable> CT3SPCVarTable::Clone() const {
    auto copy = std::make_unique<CT3SPCVarTable>();
    for (WORD i = 0; i < GetCount(); ++i) {
        const CBaseSPCVariable* item = (*this)[i];
        copy->Add(item ? item->Clone().release() : nullptr);
    }
    return copy;
}
