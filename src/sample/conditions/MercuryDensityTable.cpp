/*
 * Holds density rows against temperature and answers a lookup by running a straight line through
 * two neighbouring rows. The constructor sets the template row before it fills in the built-in
 * rows, and GetRow falls back on that template. The lookup relies on rising temperatures and does
 * not sort, so code that inserts or edits rows has to keep the order. Equality and the report work
 * on formatted texts, whereas the lookup calculates with the stored numbers.
 */
#include "sample/conditions/MercuryDensityTable.h"

#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/conditions/SampleStrings.h"

#include <boost/format.hpp>

namespace {

// Steps are 0.2 from 22.0 to 28.0 and 1.0 outside that span. The temperatures must keep rising
// from row to row.
constexpr double kDefaultRows[][2] = {
    {18.0, 13.5512}, {19.0, 13.5487}, {20.0, 13.5462}, {21.0, 13.5438}, {22.0, 13.5413}, {22.2, 13.5408},
    {22.4, 13.5403}, {22.6, 13.5399}, {22.8, 13.5394}, {23.0, 13.5389}, {23.2, 13.5384}, {23.4, 13.5379},
    {23.6, 13.5374}, {23.8, 13.5369}, {24.0, 13.5364}, {24.2, 13.5359}, {24.4, 13.5354}, {24.6, 13.5350},
    {24.8, 13.5345}, {25.0, 13.5340}, {25.2, 13.5335}, {25.4, 13.5330}, {25.6, 13.5325}, {25.8, 13.5320},
    {26.0, 13.5315}, {26.2, 13.5310}, {26.4, 13.5305}, {26.6, 13.5301}, {26.8, 13.5296}, {27.0, 13.5291},
    {27.2, 13.5286}, {27.4, 13.5281}, {27.6, 13.5276}, {27.8, 13.5271}, {28.0, 13.5266}, {29.0, 13.5242},
    {30.0, 13.5217}, {31.0, 13.5193}, {32.0, 13.5168}, {33.0, 13.5144}};

constexpr double kDefaultTemperature = 25.0;
// The lookup's answer for an empty table and for a result outside the density limits.
constexpr double kDefaultDensity = 13.5335;

// Follows the line through rows t and v, anchored at v, and works inside and outside their span.
// Rows 25.0/13.5340 and 25.2/13.5335 at 25.1 give 13.5335 + (-0.0005) * (-0.1) / 0.2 = 13.53375.
double LineAt(const CMercuryDensityEntry& t, const CMercuryDensityEntry& v, double temperature) {
    const double tv = v.m_temperature.GetValue();
    const double tt = t.m_temperature.GetValue();
    // Two rows at one temperature would make the divisor zero.
    if (tv == tt)
        return t.m_density.GetValue();
    const double dv = v.m_density.GetValue();
    return dv + (dv - t.m_density.GetValue()) * (temperature - tv) / (tv - tt);
}

} // namespace

CMercuryDensityTable::CMercuryDensityTable() {
    SetDefault(CMercuryDensityEntry(kDefaultTemperature, kDefaultDensity));
    SetDefaults();
}

void CMercuryDensityTable::SetDefaults() {
    RemoveAll();
    for (const auto& row : kDefaultRows)
        Add(CMercuryDensityEntry(row[0], row[1]));
}

const CMercuryDensityEntry& CMercuryDensityTable::GetRow(WORD index) const {
    return index < GetCount() ? (*this)[index] : GetDefault();
}

bool CMercuryDensityTable::InsertEntry(const CMercuryDensityEntry& entry, WORD index) {
    // An index equal to the count appends. At 65535 rows the insert is refused, as one more could
    // not be counted in a WORD.
    if (index > GetCount() || GetCount() == 0xFFFF)
        return false;
    m_items.insert(m_items.begin() + index, entry);
    return true;
}

DHgDensity CMercuryDensityTable::DensityAtTemperature(const DHGTemperature& temperature) const {
    const WORD n = GetCount();
    if (n == 0)
        return DHgDensity(kDefaultDensity);
    // One row defines no line, so its density holds at every temperature.
    if (n == 1)
        return (*this)[0].m_density;
    const double t = temperature.GetValue();
    double density = 0;
    if (t < (*this)[0].m_temperature.GetValue()) {
        // Below the first row the first two rows are extended downwards: 17.0 with the built-in
        // rows gives 13.5487 + 0.0050 = 13.5537.
        density = LineAt((*this)[0], (*this)[1], t);
    } else if (SameEditText(temperature, (*this)[n - 1].m_temperature) ||
               t >= (*this)[n - 1].m_temperature.GetValue()) {
        // At the last row or beyond, the last two rows are extended upwards: 34.0 with the
        // built-in rows gives 13.5144 - 0.0024 = 13.5120.
        density = LineAt((*this)[n - 2], (*this)[n - 1], t);
    } else {
        WORD v = 1;
        // Stops at the first row strictly above t, so a temperature equal to a row's makes that
        // row the lower end. The bound keeps v on an existing row.
        while (v < n - 1 && !((*this)[v].m_temperature.GetValue() > t))
            ++v;
        density = LineAt((*this)[v - 1], (*this)[v], t);
    }
    const auto& limits = DHgDensity::Formatter();
    // The limits are tested against the density as displayed, but the calculated value itself goes
    // into the result.
    const double shown = limits.ValueAsDisplayed(density);
    if (shown < limits.GetMinimum() || shown > limits.GetMaximum())
        return DHgDensity(kDefaultDensity);
    DHgDensity result;
    result.SetValue(density);
    return result;
}

bool CMercuryDensityTable::operator==(const CMercuryDensityTable& other) const {
    if (GetCount() != other.GetCount())
        return false;
    for (WORD i = 0; i < GetCount(); ++i) {
        // Rows are compared position by position, so the same rows in another order are unequal.
        if (!SameEditText((*this)[i].m_temperature, other[i].m_temperature) ||
            !SameEditText((*this)[i].m_density, other[i].m_density))
            return false;
    }
    return true;
}

CReportDataItemBase* CMercuryDensityTable::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                            CReportDataItemBase* previous) const {
    CColumnTableBuilder table(reportType, previous, CStr(kIdsDensityTableTitle), 3, 75, 775, model);
    // These two values exist only to supply the unit labels for the column heads.
    const DHGTemperature temperature;
    const DHgDensity density;
    const CStr captions[3] = {
        CStr(), CStr(FormatFromResource(kIdsDensityTemperatureHead) % temperature.GetUnitsLabel()),
        CStr(FormatFromResource(kIdsDensityHead) % density.GetUnitsLabel())};
    const int widths[3] = {50, 125, 125};
    for (int c = 0; c < 3; ++c) {
        if (STableColumnInfo* info = table.AddCell(c, captions[c]))
            info->displayWidth = widths[c];
    }
    for (WORD i = 0; i < GetCount(); ++i) {
        table.AddText(0, CStr(FormatFromText(u"%1%") % (i + 1)));
        table.AddText(1, (*this)[i].m_temperature.FormatForDisplay().Trim());
        table.AddText(2, (*this)[i].m_density.FormatForDisplay().Trim());
    }
    return table.GetTable();
}
