/*
 * Holds one variable's id and two parameters, compares and streams them, and builds its texts. The
 * public text getters call the kind's virtual builders and then share one fallback for the empty
 * variable.
 */
#include "spc/variables/SPCVariable.h"

#include "core/data/ByteStream.h"
#include "spc/variables/SPCVariableRows.h"

void CBaseSPCVariable::Clear() {
    m_id = 0;
    m_first = 0.0;
    m_second = 0.0;
}

std::unique_ptr<CBaseSPCVariable> CBaseSPCVariable::Clone() const {
    return std::make_unique<CBaseSPCVariable>(m_id, m_first, m_second);
}

TFormattedNumeric<double> CBaseSPCVariable::MakeNumeric() const {
    return TFormattedNumeric<double>(SPCGenericFormat());
}

TFormattedNumeric<double> CBaseSPCVariable::MakeNumeric(double value) const {
    // The virtual overload supplies the number, so a derived kind's own format applies to the
    // value.
    TFormattedNumeric<double> numeric = MakeNumeric();
    numeric.SetValue(value);
    return numeric;
}

bool CBaseSPCVariable::IsSameVariable(const CBaseSPCVariable& other) const {
    if (m_id != other.m_id)
        return false;
    short flag = 0;
    // A kind that gives no answer counts as having no parameter, so the ids alone decide. With the
    // flag set, two variables of id 118 with first parameters 30 and 60 differ.
    if (GetParameterFlag(flag) != -1)
        flag = 0;
    if (flag == 0)
        return true;
    // Exact comparison: a pressure one part in 1e9 away is another variable, and NaN never matches.
    return m_first == other.m_first && m_second == other.m_second;
}

CStr CBaseSPCVariable::WithNoneText(CStr text) const {
    // Both conditions matter: a variable with another id and no text stays blank instead of
    // passing for the empty one.
    if (text.IsEmpty() && m_id == 0)
        return CStr(kNoneStringId);
    return text;
}

CStr CBaseSPCVariable::GetColumnText() const {
    CStr text;
    BuildColumnText(text);
    return WithNoneText(text);
}

CStr CBaseSPCVariable::GetListText() const {
    CStr text;
    BuildListText(text);
    return WithNoneText(text);
}

CStr CBaseSPCVariable::GetNameText() const {
    CStr text;
    BuildNameText(text);
    return WithNoneText(text);
}

CStr CBaseSPCVariable::GetAxisText() const {
    CStr text;
    BuildAxisText(text);
    return WithNoneText(text);
}

WORD CBaseSPCVariable::ReadBody(std::istream& is) {
    short id = 0;
    double first = 0.0;
    double second = 0.0;
    // The members are set only after all three reads succeed, so a truncated record leaves the
    // variable unchanged.
    if (!NStream::Read(is, id) || !NStream::Read(is, first) || !NStream::Read(is, second))
        return 0;
    m_id = id;
    m_first = first;
    m_second = second;
    return 1;
}

WORD CBaseSPCVariable::WriteBody(std::ostream& os) {
    // The order must match ReadBody: a 2-byte id and two 8-byte doubles make the 18 bytes of
    // kRecordSize.
    NStream::Write(os, m_id);
    NStream::Write(os, m_first);
    NStream::Write(os, m_second);
    return os ? 1 : 0;
}
