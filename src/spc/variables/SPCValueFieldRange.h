#pragma once
// The range of the fields that take values of a report's variables without a unit of their own (a
// control chart's centre and limits, a chart's axis range): the values a lab writes in Å or psia
// go far beyond the plain ±10,000 of those fields, so they take what the list's variables show.
#include <initializer_list>

class CBaseSPCVarList;
class CMMBaseView;

// The widest span that any variable of the list shows in the active units, never narrower than
// the plain unitless range.
void GetSPCListDisplayRange(const CBaseSPCVarList& list, double& low, double& high);

// The numeric fields of the view with these control ids accept that span.
void WidenToSPCListRange(CMMBaseView& view, const CBaseSPCVarList& list,
                         std::initializer_list<int> controlIds);
