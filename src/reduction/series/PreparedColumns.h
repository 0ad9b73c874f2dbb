#pragma once
// The vocabulary report items use to draw and tabulate prepared data: the graph data types and
// overlay types with the prepared column behind each, the x-axis kinds, column and axis captions
// in the active units, and the axes of a graph of prepared data.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <functional>

class CReportGraphData;
class CRSGraphAxisData;

// The y quantity of a porosimetry graph.
enum EPorosimetryDataType : WORD {
    DATATYPE_CUMULATIVE_VOLUME = 0,
    DATATYPE_INCREMENTAL_VOLUME = 1,
    DATATYPE_DIFFERENTIAL_VOLUME = 2,
    DATATYPE_LOG_DIFFERENTIAL_VOLUME = 3,
    DATATYPE_CUMULATIVE_AREA = 4,
    DATATYPE_INCREMENTAL_AREA = 5,
    DATATYPE_CUMULATIVE_PERCENT = 6,
    DATATYPE_INCREMENTAL_PERCENT = 7,
    DATATYPE_REFERENCE_DIFFERENCE_PERCENT = 8,
    DATATYPE_REFERENCE_DIFFERENCE_VOLUME = 9,
    DATATYPE_REFERENCE_DIFFERENCE_AREA = 10,
    DATATYPE_SPEC_LIMIT_DEVIATION_PERCENT = 11,
    DATATYPE_SPEC_LIMIT_DEVIATION_VOLUME = 12,
    DATATYPE_SPEC_LIMIT_DEVIATION_AREA = 13,
    DATATYPE_VOID_REMAINING_PERCENT = 14,
    DATATYPE_PARTICLE_DIAMETER = 15,
    DATATYPE_DENSITY_AT_PRESSURE = 16,
    DATATYPE_CUMULATIVE_NUMBER_PERCENT = 17,
    DATATYPE_INCREMENTAL_NUMBER_PERCENT = 18,
    // A column that no graph draws as its data type.
    DATATYPE_NONE = 19,
};

// What a porosimetry graph draws besides its data type: codes 0-7 the data type of the same code
// on a second y axis, then no overlay, the reference files, the imported pore distributions.
enum EOverlayDataType : WORD {
    OVERLAY_CUMULATIVE_VOLUME = 0,
    OVERLAY_INCREMENTAL_VOLUME = 1,
    OVERLAY_DIFFERENTIAL_VOLUME = 2,
    OVERLAY_LOG_DIFFERENTIAL_VOLUME = 3,
    OVERLAY_CUMULATIVE_AREA = 4,
    OVERLAY_INCREMENTAL_AREA = 5,
    OVERLAY_CUMULATIVE_PERCENT = 6,
    OVERLAY_INCREMENTAL_PERCENT = 7,
    OVERLAY_NONE = 8,
    OVERLAY_REFERENCE_FILES = 9,
    OVERLAY_IMPORTED_DISTRIBUTIONS = 10,
    // A column that no graph draws as an overlay.
    OVERLAY_NOT_DRAWN = 11,
};

// The x quantity of a graph of prepared data.
enum EPreparedXAxisKind : int {
    XAXIS_PRESSURE = 0,
    XAXIS_PORE_SIZE = 1,
    XAXIS_PARTICLE_SIZE = 2,
};

// The pseudo column of the overlays that draw no column of the sample (8, 9, 10).
inline constexpr int kPreparedNoColumn = 27;

struct SPreparedColumnEntry {
    int column;
    WORD dataType;
    WORD overlayType;
};

// The 30 entries {column, data type, overlay type}, built once; lookups take the first match.
const SPreparedColumnEntry* PreparedColumnMap();
inline constexpr int kPreparedColumnMapSize = 30;

// Data type in the low word, overlay type in the high word; 0 for a column not in the map.
DWORD PreparedColumnTypes(int column);
// The column of the first entry with that type; 1 when none.
int PreparedColumnForDataType(WORD dataType);
int PreparedColumnForOverlayType(WORD overlayType);
// The data type of the first entry with that column; DATATYPE_NONE when none.
WORD DataTypeOfColumn(int column);
// 3 for pore size, 21 for particle size, 0 (pressure) otherwise.
int PreparedXAxisColumn(int kind);
// 1 and 2 as they are, 0 for anything else.
int PreparedXAxisKind(int value);

// The short caption of a column, with intrusion or extrusion wording by the flag.
CStr GetPreparedColumnCaption(int column, bool intrusion);
// The unit label of the column's value in the active units; empty from column 27 on.
CStr GetPreparedColumnUnitLabel(int column);
// "caption (unit)"; empty from column 27 on.
CStr GetPreparedColumnTitle(int column, bool intrusion);
inline CStr GetPreparedColumnCaptionWithUnit(int column, bool intrusion) {
    return GetPreparedColumnTitle(column, intrusion);
}
// The x quantity named as its axis is, without the unit ("Pore Diameter" while sizes are shown as
// diameters): graph titles use it. Empty for an unknown kind.
CStr GetPreparedAxisName(int kind);
// The caption of an x axis of that kind in the active units; empty for an unknown kind.
CStr GetPreparedAxisCaption(int kind);

// The user's default grid of a new axis (horizontal for the x axis, vertical for the y axes).
// The program's settings live above this library, so the application installs it at start-up;
// until then new axes get no grid. Answers the one it replaces.
using PreparedAxisGrid = std::function<void(bool horizontal, CRSGraphAxisData& axis)>;
PreparedAxisGrid SetPreparedAxisGrid(PreparedAxisGrid grid);
// Gives the axis the installed default grid (nothing while none is installed).
void ApplyPreparedAxisGrid(bool horizontal, CRSGraphAxisData& axis);

// Adds the x axis (id 1: logarithmic, automatic, running from large to small for pore and
// particle sizes), the y axis (id 2) of column y and, for y2 below 27, the second y axis (id 3).
void AddPreparedDataAxis(CReportGraphData* graph, int kind, int y, int y2);
// New captions for axes 1 to 3 (after a change of units or of the x quantity); a missing axis is
// passed over.
void UpdatePreparedDataAxisCaptions(CReportGraphData* graph, int kind, int y, int y2);
