#pragma once
// The porosimetry SPC variable: ids 100 to 134, each with the format and the four texts of its row
// in the variable table; the user parameters take their names from the program's default sample.
#include "spc/variables/SPCVariable.h"

struct SSPCVariableRow;

class CT3SPCVariable : public CBaseSPCVariable {
public:
    using CBaseSPCVariable::CBaseSPCVariable;
    CT3SPCVariable() = default;
    explicit CT3SPCVariable(const CBaseSPCVariable& other) : CBaseSPCVariable(other) {}

    std::unique_ptr<CBaseSPCVariable> Clone() const override;
    TFormattedNumeric<double> MakeNumeric() const override;
    using CBaseSPCVariable::MakeNumeric;
    bool IsValidId(short id) const override;
    int GetParameterFlag(short& flag) const override;

    // The name of user parameter 0 to 2 of the program's default sample, and its hidden flag; false
    // without a default sample.
    static bool GetDefaultUserParameter(int index, CStr& name, WORD& hidden);

protected:
    void BuildColumnText(CStr& out) const override { BuildText(0, out); }
    void BuildListText(CStr& out) const override { BuildText(1, out); }
    void BuildNameText(CStr& out) const override { BuildText(2, out); }
    void BuildAxisText(CStr& out) const override { BuildText(3, out); }

private:
    void BuildText(int table, CStr& out) const;
};
