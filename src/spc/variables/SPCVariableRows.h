#pragma once
// The porosimetry SPC variables, one row per id: where the value comes from in a sample file, the
// format it is shown in, how its texts are made, its four string ids, its box in the options
// editor and which values are kept. The texts, the editor and the values all read this one table.
#include "core/units/Formatter.h"

#include <array>
#include <cstdint>

// Where a variable's value is taken from.
enum class ESPCValueSource : std::uint8_t {
    SampleMass,
    SampleAssemblyMass,
    EquilInterval,
    EquilRate,
    EvacPressure,
    EvacTime,
    HgDensity,
    PenVolume,
    PenAssemblyMass,
    TotalIntrusionVolume,
    TotalPoreArea,
    MedianDiameterByVolume,
    MedianDiameterByArea,
    AverageDiameter4VA,
    DensityAtPressure,
    ApparentDensity,
    Porosity,
    PercentStemUsed,
    Summary, // a result of the summary report: the row's summary result
    UserParameter,
};

// How a variable's texts are built from its strings.
enum class ESPCTextForm : std::uint8_t {
    Plain,         // the string as it stands
    Units,         // %1% the units label of the format
    Pressure,      // %1% the pressure shown, %2% its units label
    UserParameter, // the default sample's name of the parameter
};

// Which values a sample keeps.
enum class ESPCKeepRule : std::uint8_t {
    Always,
    NotZero,
    OpenPercent, // above 0 and below 100
};

// The summary results a variable can follow.
enum class ESPCSummaryResult : std::uint8_t {
    None,
    LinearCompressibility,    // R19
    QuadraticCompressibility, // R20
    BreakthroughRatio,        // R18
    Porosity,                 // R17
    PoreStructurePressure,    // R23
    PoreStructureDiameter,    // R24
    FormationFactor,          // R27
    Permeability,             // R25
    Tortuosity,               // R29
    TortuosityFactor,         // R28
    FractalDimension1,        // R15
    FractalDimension2,        // R16
};

struct SSPCVariableRow {
    short id;
    ESPCValueSource source;
    const TFormatter<double>& (*format)();
    ESPCTextForm text;
    std::array<unsigned, 4> strings; // column, list, name, axis; 0 for none
    int box;                         // check box of the options editor
    ESPCKeepRule keep;
    ESPCSummaryResult summary;
    int userParameter; // 0 to 2 for the user parameters, else -1
};

inline constexpr short kFirstSPCVariableId = 100;
inline constexpr short kLastSPCVariableId = 134;
inline constexpr std::size_t kSPCVariableCount = 35;
// The pressure variable: the only one with a parameter.
inline constexpr short kDensityAtPressureId = 118;

// The row of the id; null outside 100 to 134.
const SSPCVariableRow* FindSPCVariableRow(short id);
// The ids in the order of the options editor (box 101 + position), which is also the order of the
// variables in a list the editor writes.
const std::array<short, kSPCVariableCount>& SPCEditorOrder();
// The generic format of a variable that has no row: no unit, no range, 5 wide with one digit.
const TFormatter<double>& SPCGenericFormat();
