/*
 * Works out the span that a variable list shows in display units and gives it to numeric fields of
 * a view. The span starts at the generic formatter's limits and only grows, so an empty list
 * leaves the plain range.
 */
#include "spc/variables/SPCValueFieldRange.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/views/MMBaseView.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "spc/variables/SPCVarList.h"

#include <algorithm>

void GetSPCListDisplayRange(const CBaseSPCVarList& list, double& low, double& high) {
    low = DGeneric::Formatter().GetMinimum();
    high = DGeneric::Formatter().GetMaximum();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* variable = list.GetVariable(i);
        if (!variable || variable->GetId() == 0)
            continue;
        const TFormattedNumeric<double> number = variable->MakeNumeric();
        const TFormatter<double>& format = number.GetFormatter();
        const double a = format.ToDisplay(format.GetMinimum());
        // Both ends go into the minimum and the maximum, so a conversion that reverses their order
        // still widens the span correctly.
        const double b = format.ToDisplay(format.GetMaximum());
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
}

void WidenToSPCListRange(CMMBaseView& view, const CBaseSPCVarList& list,
                         std::initializer_list<int> controlIds) {
    double low = 0.0;
    double high = 0.0;
    GetSPCListDisplayRange(list, low, high);
    for (int id : controlIds) {
        // An id whose field is missing or of another type gives null here and is passed over.
        if (auto* field = dynamic_cast<CMMNumericEditField<double>*>(view.FindField(id)))
            field->SetLimits(low, high);
    }
}
