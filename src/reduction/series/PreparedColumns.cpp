/*
 * Links the columns of the prepared table to what reports show: data and overlay type codes,
 * captions, unit labels and graph axes. One static map, built on first use, answers the code
 * lookups in both directions. Captions combine string resources with the units active at the time
 * of the call, so they go stale when the units change; UpdatePreparedDataAxisCaptions renews them
 * on a graph that AddPreparedDataAxis set up, finding the axes by the ids 1, 2 and 3. A
 * replaceable callback, shared by all graphs, can adjust new bottom and left axes.
 */
#include "reduction/series/PreparedColumns.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/PreparedStrings.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportGraphData.h"

#include <array>
#include <boost/format.hpp>
#include <utility>

namespace {

using ColumnMap = std::array<SPreparedColumnEntry, kPreparedColumnMapSize>;

// The order of the entries matters, because the lookups take the first match: DATATYPE_NONE leads
// to COL_PRESSURE, and kPreparedNoColumn to the OVERLAY_NONE entry. The index is not range
// checked, so the number of add calls must agree with kPreparedColumnMapSize.
ColumnMap BuildColumnMap() {
    ColumnMap map{};
    std::size_t n = 0;
    const auto add = [&](int column, WORD dataType, WORD overlayType) {
        map[n++] = SPreparedColumnEntry{column, dataType, overlayType};
    };
    add(COL_PRESSURE, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    add(COL_CUMULATIVE_VOLUME, DATATYPE_CUMULATIVE_VOLUME, OVERLAY_CUMULATIVE_VOLUME);
    for (int c = COL_UNCORRECTED_VOLUME; c <= COL_MEAN_DIAMETER; ++c)
        add(c, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    // Columns 5 to 11 are the data and overlay types 1 to 7.
    for (int c = COL_INCREMENTAL_VOLUME; c <= COL_INCREMENTAL_PERCENT; ++c)
        add(c, static_cast<WORD>(c - 4), static_cast<WORD>(c - 4));
    add(COL_DIFFERENTIAL_PERCENT, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    add(COL_DIFFERENTIAL_AREA, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    // The data types go on at 8 here, column 14 minus 6. The offset is larger than the 4 above
    // because columns 12 and 13 have no type; renumbering the columns would shift these codes.
    for (int c = COL_REFERENCE_DIFFERENCE_PERCENT; c <= COL_INCREMENTAL_NUMBER_PERCENT; ++c)
        add(c, static_cast<WORD>(c - 6), OVERLAY_NOT_DRAWN);
    add(COL_POROSITY_AT_PRESSURE, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    add(COL_ELAPSED_MINUTES, DATATYPE_NONE, OVERLAY_NOT_DRAWN);
    // Overlay choices with no table column behind them. Their entries make the overlay lookup
    // answer kPreparedNoColumn instead of its cumulative volume fallback.
    add(kPreparedNoColumn, DATATYPE_NONE, OVERLAY_NONE);
    add(kPreparedNoColumn, DATATYPE_NONE, OVERLAY_REFERENCE_FILES);
    add(kPreparedNoColumn, DATATYPE_NONE, OVERLAY_IMPORTED_DISTRIBUTIONS);
    return map;
}

const ColumnMap& Map() {
    static const ColumnMap map = BuildColumnMap();
    return map;
}

const SPreparedColumnEntry* FindColumn(int column) {
    for (const SPreparedColumnEntry& entry : Map()) {
        if (entry.column == column)
            return &entry;
    }
    return nullptr;
}

CStr Text(UINT id) {
    return CStr(id);
}

CStr Join(const CStr& a, const CStr& b) {
    return CStr(FormatFromText(u"%1% %2%") % a % b);
}

bool ActiveUnitIs(const CUnitsType& family, short code) {
    return CBaseUnits::Instance().GetActiveUnit(family) == code;
}

CStr UnitLabel(const CUnitsType& family, int style) {
    CStr label;
    return UnitExpression::GetLabel(label, UnitExpression(family), style);
}

PreparedAxisGrid& AxisGrid() {
    static PreparedAxisGrid grid;
    return grid;
}

} // namespace

// The map is a function static, so the pointer stays valid until the program ends; the reader has
// to stop after kPreparedColumnMapSize entries.
const SPreparedColumnEntry* PreparedColumnMap() {
    return Map().data();
}

DWORD PreparedColumnTypes(int column) {
    const SPreparedColumnEntry* entry = FindColumn(column);
    if (entry == nullptr)
        return 0;
    // Data type in the low word, overlay type in the high word: column 5 has type 1 for both and
    // gives 0x00010001.
    return static_cast<DWORD>(entry->dataType) | (static_cast<DWORD>(entry->overlayType) << 16);
}

// Several columns share DATATYPE_NONE, so going from column to type and back does not always
// return the same column. A code that no entry has gives the cumulative volume.
int PreparedColumnForDataType(WORD dataType) {
    for (const SPreparedColumnEntry& entry : Map()) {
        if (entry.dataType == dataType)
            return entry.column;
    }
    return COL_CUMULATIVE_VOLUME;
}

int PreparedColumnForOverlayType(WORD overlayType) {
    for (const SPreparedColumnEntry& entry : Map()) {
        if (entry.overlayType == overlayType)
            return entry.column;
    }
    return COL_CUMULATIVE_VOLUME;
}

WORD DataTypeOfColumn(int column) {
    const SPreparedColumnEntry* entry = FindColumn(column);
    return entry != nullptr ? entry->dataType : static_cast<WORD>(DATATYPE_NONE);
}

int PreparedXAxisColumn(int kind) {
    switch (kind) {
    case XAXIS_PORE_SIZE:
        return COL_PORE_DIAMETER;
    case XAXIS_PARTICLE_SIZE:
        return COL_PARTICLE_DIAMETER;
    default:
        return COL_PRESSURE;
    }
}

// Unknown kinds become pressure here, as in PreparedXAxisColumn. GetPreparedAxisName has no such
// fallback and would leave the axis without a caption.
int PreparedXAxisKind(int value) {
    return value == XAXIS_PORE_SIZE || value == XAXIS_PARTICLE_SIZE ? value : XAXIS_PRESSURE;
}

CStr GetPreparedColumnCaption(int column, bool intrusion) {
    const CStr way = Text(intrusion ? kIdsColumnIntrusion : kIdsColumnExtrusion);
    switch (column) {
    case COL_PRESSURE:
        return Text(kIdsColumnPressure);
    case COL_PORE_DIAMETER:
    case COL_MEAN_DIAMETER:
        return Text(kIdsColumnPoreSize);
    case COL_INCREMENTAL_VOLUME:
        return Join(Text(kIdsColumnIncremental), way);
    case COL_DIFFERENTIAL_VOLUME:
    case COL_DIFFERENTIAL_PERCENT:
        return Join(Text(kIdsColumnDifferential), way);
    case COL_LOG_DIFFERENTIAL_VOLUME:
        return Join(Text(kIdsColumnLogDifferential), way);
    case COL_CUMULATIVE_AREA:
        return Join(Text(kIdsColumnCumulative), Text(kIdsColumnArea));
    case COL_INCREMENTAL_AREA:
        return Join(Text(kIdsColumnIncremental), Text(kIdsColumnArea));
    case COL_CUMULATIVE_PERCENT:
        return Join(Text(kIdsColumnCumulative), Text(kIdsColumnPercent));
    case COL_INCREMENTAL_PERCENT:
        return Text(kIdsColumnIncrementalPercent);
    case COL_DIFFERENTIAL_AREA:
        return Join(Text(kIdsColumnDifferential), Text(kIdsColumnArea));
    case COL_REFERENCE_DIFFERENCE_PERCENT:
        return Text(kIdsColumnReferencePercent);
    case COL_REFERENCE_DIFFERENCE_VOLUME:
        return Text(kIdsColumnReferenceVolume);
    case COL_REFERENCE_DIFFERENCE_AREA:
        return Text(kIdsColumnReferenceArea);
    case COL_SPEC_LIMIT_DEVIATION_PERCENT:
        return Text(kIdsColumnSpecLimitPercent);
    case COL_SPEC_LIMIT_DEVIATION_VOLUME:
        return Text(kIdsColumnSpecLimitVolume);
    case COL_SPEC_LIMIT_DEVIATION_AREA:
        return Text(kIdsColumnSpecLimitArea);
    case COL_VOID_REMAINING_PERCENT:
        // GetColumnSeries tests the same unit to draw 100 minus the value, so 30 % remaining
        // appears as 70 % filled. The two tests must change together, or the caption contradicts
        // the curve.
        return Text(ActiveUnitIs(Cumulative_T::Instance(), 6) ? kIdsColumnVoidFilled
                                                              : kIdsColumnVoidRemaining);
    case COL_PARTICLE_DIAMETER:
        return Text(ActiveUnitIs(CircleArea_T::Instance(), 2) ? kIdsColumnParticleDiameter
                                                              : kIdsColumnParticleRadius);
    case COL_DENSITY_AT_PRESSURE:
        return Text(kIdsColumnDensity);
    case COL_CUMULATIVE_NUMBER_PERCENT:
        return Text(kIdsColumnNumberPercent);
    case COL_INCREMENTAL_NUMBER_PERCENT:
        return Text(kIdsColumnIncrementalNumberPercent);
    case COL_POROSITY_AT_PRESSURE:
        // The doubled percent sign is the format's escape for one literal sign.
        return CStr(FormatFromText(u"%% %1%") % Text(kIdsColumnOfTotal));
    case COL_ELAPSED_MINUTES:
        return Text(kIdsColumnMinutes);
    case kPreparedNoColumn:
        return CStr();
    default:
        // Columns 1 and 2, and every id from 28 on, read as the cumulative volume.
        return Join(Text(kIdsColumnCumulative), way);
    }
}

CStr GetPreparedColumnUnitLabel(int column) {
    // PreparedColumnFormatter answers an unknown column with the pressure formatter; without this
    // check such a column would carry a pressure unit.
    if (column < 0 || column >= POROSITY_COLUMN_COUNT)
        return CStr();
    return PreparedColumnFormatter(column).GetUnitsLabel();
}

CStr GetPreparedColumnTitle(int column, bool intrusion) {
    // Needed because the caption alone would read an unknown id as the cumulative volume.
    if (column < 0 || column >= POROSITY_COLUMN_COUNT)
        return CStr();
    return CStr(FormatFromText(u"%1% (%2%)") % GetPreparedColumnCaption(column, intrusion) %
                GetPreparedColumnUnitLabel(column));
}

CStr GetPreparedAxisName(int kind) {
    switch (kind) {
    case XAXIS_PRESSURE:
        return CStr(Text(kIdsColumnPressure));
    case XAXIS_PORE_SIZE:
    case XAXIS_PARTICLE_SIZE:
        // The circle measure's label completes the name, so it follows the choice between diameter
        // and radius; the length unit is added only by GetPreparedAxisCaption.
        return CStr(FormatFromText(u"%1% %2%") %
                    Text(kind == XAXIS_PORE_SIZE ? kIdsAxisPoreSize : kIdsAxisParticleSize) %
                    UnitLabel(CircleArea_T::Instance(), 0));
    default:
        return CStr();
    }
}

CStr GetPreparedAxisCaption(int kind) {
    const CStr name = GetPreparedAxisName(kind);
    // An unknown kind stays empty instead of becoming a lone pair of brackets with a unit.
    if (name.IsEmpty())
        return name;
    const CStr unit = kind == XAXIS_PRESSURE ? UnitLabel(Pressure_T::Instance(), 1)
                                             : UnitLabel(SmallLength_T::Instance(), 1);
    return CStr(FormatFromText(u"%1% (%2%)") % name.ToWide() % unit.ToWide());
}

// Hands back the callback that was set before, so a caller can put it back when done.
PreparedAxisGrid SetPreparedAxisGrid(PreparedAxisGrid grid) {
    return std::exchange(AxisGrid(), std::move(grid));
}

void ApplyPreparedAxisGrid(bool horizontal, CRSGraphAxisData& axis) {
    if (AxisGrid())
        AxisGrid()(horizontal, axis);
}

void AddPreparedDataAxis(CReportGraphData* graph, int kind, int y, int y2) {
    if (graph == nullptr)
        return;
    CRSGraphAxisData* x = graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, GetPreparedAxisCaption(kind));
    // Called before the assignments below, so the callback cannot change the fields they set, such
    // as the scaling and the direction.
    ApplyPreparedAxisGrid(true, *x);
    x->linear = 0;
    x->autoMinimum = 1;
    x->autoMaximum = 1;
    x->manualMinimum = 0;
    // Pore and particle sizes fall as the pressure rises; the reversed axis keeps low pressure on
    // the same side for every kind.
    x->reversed = kind != XAXIS_PRESSURE ? 1 : 0;

    CRSGraphAxisData* first = graph->AddAxis(GRAPH_AXIS_LEFT, 2, GetPreparedColumnTitle(y, true));
    ApplyPreparedAxisGrid(false, *first);
    first->autoMinimum = 1;
    first->autoMaximum = 1;
    first->reversed = 0;

    // kPreparedNoColumn means no second curve and so no right axis. A right axis does not pass
    // through the callback and keeps what AddAxis gave it.
    if (y2 < kPreparedNoColumn)
        graph->AddAxis(GRAPH_AXIS_RIGHT, 3, GetPreparedColumnTitle(y2, true));
    graph->optionByte = 0;
}

// Changes only axes that exist: a graph set up without a right axis does not gain one here.
void UpdatePreparedDataAxisCaptions(CReportGraphData* graph, int kind, int y, int y2) {
    if (graph == nullptr)
        return;
    if (CRSGraphAxisData* x = graph->FindAxis(1)) {
        x->caption = GetPreparedAxisCaption(kind);
        // Set again with the caption because the kind may have switched between pressure and a
        // size.
        x->reversed = kind != XAXIS_PRESSURE ? 1 : 0;
    }
    if (CRSGraphAxisData* first = graph->FindAxis(2))
        first->caption = GetPreparedColumnTitle(y, true);
    // When y2 is kPreparedNoColumn the title is empty, so the axis stays but loses its caption.
    if (CRSGraphAxisData* second = graph->FindAxis(3))
        second->caption = GetPreparedColumnTitle(y2, true);
}
