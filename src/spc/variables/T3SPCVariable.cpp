/*
 * Gives a porosimetry variable its number format and its texts, both looked up by id in the shared
 * variable table. The four text builders of the class all go through BuildText, which chooses the
 * string by table number and fills it according to the row's text form. User parameters have no
 * string of their own there: their names come from the default sample.
 */
#include "spc/variables/T3SPCVariable.h"

#include "core/catalogue/FileSubsystem.h"
#include "link/DT2Pressure.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "spc/variables/SPCVariableRows.h"

#include <boost/format.hpp>

std::unique_ptr<CBaseSPCVariable> CT3SPCVariable::Clone() const {
    return std::make_unique<CT3SPCVariable>(*this);
}

TFormattedNumeric<double> CT3SPCVariable::MakeNumeric() const {
    const SSPCVariableRow* row = FindSPCVariableRow(GetId());
    if (!row)
        return CBaseSPCVariable::MakeNumeric();
    return TFormattedNumeric<double>(row->format());
}

bool CT3SPCVariable::IsValidId(short id) const {
    return FindSPCVariableRow(id) != nullptr;
}

// Answers -1 for a known id, with flag 1 only for the density at a pressure; an unknown id gives 0
// and leaves flag as it was.
int CT3SPCVariable::GetParameterFlag(short& flag) const {
    if (!IsValidId(GetId()))
        return 0;
    flag = GetId() == kDensityAtPressureId ? 1 : 0;
    return -1;
}

// On false, name and hidden are left untouched, so callers set them beforehand.
bool CT3SPCVariable::GetDefaultUserParameter(int index, CStr& name, WORD& hidden) {
    const CFileSubsystem* files = GetFileSubsystem();
    if (!files || index < 0 || index > 2)
        return false;
    const auto* sample = dynamic_cast<const CT2DefaultSample*>(files->GetDefaultObject(kSampleDocumentType));
    if (!sample || !sample->GetT2SampleInfo())
        return false;
    CT2UserParameterList& parameters = sample->GetT2SampleInfo()->GetUserParameters();
    const CUserParameter& parameter = parameters.Entry(static_cast<WORD>(index));
    name = parameter.m_name;
    hidden = parameter.m_hidden;
    return true;
}

void CT3SPCVariable::BuildText(int table, CStr& out) const {
    out = CStr();
    const SSPCVariableRow* row = FindSPCVariableRow(GetId());
    if (!row)
        return;
    switch (row->text) {
    case ESPCTextForm::Plain:
        out = CStr(row->strings[table]);
        return;
    case ESPCTextForm::Units:
        out = CStr(FormatFromResource(row->strings[table]) % row->format().GetUnitsLabel());
        return;
    case ESPCTextForm::Pressure: {
        DT2Pressure pressure;
        // The variable's first value is the pressure that the editor stored with it.
        pressure.SetValue(GetFirst());
        // The display text without the blanks that pad it to its column width.
        CStr shown = pressure.FormatForDisplay();
        out = CStr(FormatFromResource(row->strings[table]) % shown.Trim() % pressure.GetUnitsLabel());
        return;
    }
    case ESPCTextForm::UserParameter: {
        WORD hidden = 0;
        // The table number plays no part here: all four texts are the same name, and empty when
        // there is no default sample.
        GetDefaultUserParameter(row->userParameter, out, hidden);
        return;
    }
    }
}
