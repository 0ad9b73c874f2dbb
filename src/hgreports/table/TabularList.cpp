/*
 * Holds the values of one interval list, together with the settings that give its captions, limits
 * and default. An editor can ask SuggestValue for a new entry and CanSetValueAt about a changed
 * one, then store them with InsertAt and SetValueAt.
 */
#include "hgreports/table/TabularList.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"

#include <boost/format.hpp>

#include <algorithm>

CTabularList::CTabularList(const STabularListSettings& settings) : m_settings(settings) {
    Reset();
}

void CTabularList::Reset() {
    RemoveAll();
    Add(m_settings.defaultValue);
}

TFormattedNumeric<double> CTabularList::GetDefaultValue() const {
    TFormattedNumeric<double> value(GetFormatter());
    value.SetValue(m_settings.defaultValue);
    return value;
}

TFormattedNumeric<double> CTabularList::GetValueAt(WORD index) const {
    TFormattedNumeric<double> value(GetFormatter());
    // An index past the end shows the default instead of failing.
    value.SetValue(index < GetCount() ? GetAt(index) : GetDefault());
    return value;
}

bool CTabularList::IsInLimits(double value) const {
    return value >= GetFormatter().GetMinimum() && value <= GetFormatter().GetMaximum();
}

double CTabularList::Limited(double value) const {
    return std::clamp(value, GetFormatter().GetMinimum(), GetFormatter().GetMaximum());
}

// The index is the place where a new value would go in.
double CTabularList::SuggestValue(WORD index) const {
    const WORD n = GetCount();
    if (n == 0)
        return GetFormatter().GetMinimum();
    if (n == 1) {
        // A single 10 suggests 5 before it and 20 after it; a result outside the limits is
        // replaced by the limit on that side.
        const double value = index == 0 ? GetAt(0) * 0.5 : GetAt(0) * 2;
        if (IsInLimits(value))
            return value;
        return index == 0 ? GetFormatter().GetMinimum() : GetFormatter().GetMaximum();
    }
    // Continues the first step backwards: 10 and 15 suggest 5.
    if (index == 0)
        return Limited(2 * GetAt(0) - GetAt(1));
    // Continues the last step: 10, 20 and 40 suggest 60. Between two entries the midpoint is used.
    if (index >= n)
        return Limited(2 * GetAt(n - 1) - GetAt(n - 2));
    return (GetAt(index - 1) + GetAt(index)) / 2;
}

CStr CTabularList::EditText(double value) const {
    CStr text = GetFormatter().FormatEdit(value);
    text.Trim();
    return text;
}

bool CTabularList::CanSetValueAt(WORD index, double value) const {
    const WORD n = GetCount();
    if (n == 0 || index >= n || !IsInLimits(value))
        return false;
    if (n == 1)
        return true;
    // Compares the texts, so neighbours that would look the same are refused even if their numbers
    // differ slightly. Order is not tested.
    const CStr text = EditText(value);
    if (index > 0 && EditText(GetAt(index - 1)) == text)
        return false;
    if (index + 1 < n && EditText(GetAt(index + 1)) == text)
        return false;
    return true;
}

bool CTabularList::SetValueAt(WORD index, double value) {
    // Leaves the neighbour test to CanSetValueAt.
    if (index >= GetCount() || !IsInLimits(value))
        return false;
    m_items[index] = value;
    return true;
}

bool CTabularList::InsertAt(WORD index, double value) {
    // An index equal to the count appends. The limits are not tested here.
    if (GetCount() >= kMaxEntries || index > GetCount())
        return false;
    m_items.insert(m_items.begin() + index, value);
    return true;
}

CReportDataItemBase* CTabularList::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                        BYTE exportFlag, CReportDataItemBase* anchor) const {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, GetTitleCaption(), 75, 775, model);
    for (WORD i = 0; i < GetCount(); ++i)
        AddReportValueLine(table, CStr(boost::wformat(L"%d") % (i + 1)), GetValueAt(i));
    return table.GetTable();
}
