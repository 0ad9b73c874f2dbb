// The prepared data of one data set as the display values of a graph curve.
#include "reduction/prepared/T2PreparedData.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"

#include <algorithm>

namespace {

// Incremental columns of an extrusion set count what leaves the pores: drawn as negative values.
bool IsNegatedOnExtrusion(int column) {
    return column == COL_INCREMENTAL_VOLUME || column == COL_INCREMENTAL_AREA ||
           column == COL_INCREMENTAL_PERCENT;
}

// Columns of values per interval: an extrusion set's own rows are all it has. The others are
// cumulative and continue from the turning point.
bool StartsAtOwnRows(int column) {
    switch (column) {
    case COL_INCREMENTAL_VOLUME:
    case COL_DIFFERENTIAL_VOLUME:
    case COL_LOG_DIFFERENTIAL_VOLUME:
    case COL_INCREMENTAL_AREA:
    case COL_INCREMENTAL_PERCENT:
    case COL_DIFFERENTIAL_PERCENT:
    case COL_DIFFERENTIAL_AREA:
        return true;
    default:
        return false;
    }
}

} // namespace

void CT2PreparedData::GetColumnSeries(WORD set, int xColumn, int yColumn, std::vector<double>& x,
                                      std::vector<double>& y) const {
    x.clear();
    y.clear();
    if (set >= m_dataSetCount || xColumn < 0 || xColumn >= POROSITY_COLUMN_COUNT || yColumn < 0 ||
        yColumn >= POROSITY_COLUMN_COUNT)
        return;
    const TFormatter<double>& xFormat = PreparedColumnFormatter(xColumn);
    const TFormatter<double>& yFormat = PreparedColumnFormatter(yColumn);
    const bool extrusion = set % 2 == 1;
    WORD begin = SetBegin(set);
    const WORD end = std::min<WORD>(SetEnd(set), m_rows.GetCount());
    if (extrusion && begin > 0 && !StartsAtOwnRows(yColumn))
        --begin;
    const bool negate = extrusion && IsNegatedOnExtrusion(yColumn);
    const bool complement = yColumn == COL_VOID_REMAINING_PERCENT &&
                            CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance()) == 6;
    for (WORD g = begin; g < end; ++g) {
        x.push_back(xFormat.ToDisplay(Col(g, xColumn)));
        double value = yFormat.ToDisplay(Col(g, yColumn));
        if (negate)
            value = -value;
        if (complement)
            value = std::clamp(100.0 - value, 0.0, 100.0);
        y.push_back(value);
    }
}

int CT2PreparedData::FillCurveSeries(CRSGraphCurveData* curve, WORD set, int xColumn, int yColumn,
                                     WORD mode) const {
    if (curve == nullptr)
        return 0;
    CDataSetColumn* xValues = curve->GetColumn(CURVE_SLOT_X);
    CDataSetColumn* yValues = curve->GetColumn(CURVE_SLOT_Y);
    if (xValues != nullptr)
        xValues->Clear();
    if (yValues != nullptr)
        yValues->Clear();
    const bool filled = mode == 2 || (mode == 1 && set <= 1);
    if (!filled || yColumn >= POROSITY_COLUMN_COUNT || xValues == nullptr || yValues == nullptr)
        return 0;
    std::vector<double> x;
    std::vector<double> y;
    GetColumnSeries(set, xColumn, yColumn, x, y);
    if (x.empty() || x.size() != y.size())
        return 0;
    xValues->AppendNumbers(x.data(), static_cast<int>(x.size()));
    yValues->AppendNumbers(y.data(), static_cast<int>(y.size()));
    // Prepared data are singles: the spreadsheet keeps their digits, not the conversion's.
    xValues->SetSinglePrecision(true);
    yValues->SetSinglePrecision(true);
    return static_cast<int>(x.size());
}
