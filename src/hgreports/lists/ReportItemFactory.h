#pragma once
// How the report lists make the item of each fixed position. The item kinds that come with later
// subsystems (summary, the model items, the user-defined report type, the options and sample-log
// items) are made through a maker those subsystems register at start-up; until one is registered
// the position holds a plain, disabled report definition (the table and the graphs, built here, are
// made directly unless a maker replaces them), which reads and writes the 3-byte record
// every item starts with.
#include "platform/runtime/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CBaseReport;
class CT2Report;

enum class EHgReportItem : int {
    Summary,
    Table,
    Graph,
    MayerStowe,
    PoreStructure,
    Compressibility,
    PoreThroatRatio,
    FractalDimension,
    Reverberi,
    UserDefined,
    OptionsReport,
    SampleLog,
};

// What a graph position is built with: x quantity (0 pressure, 1 pore size), the second choice,
// the data type, the graph number, the main graph it follows (null for the main graph itself).
struct SGraphItemArgs {
    WORD xQuantity = 0;
    WORD secondChoice = 0;
    WORD dataType = 0;
    WORD graphNumber = 0;
    CT2Report* mainGraph = nullptr;
    bool isMain = false;
};

using ReportItemMaker = std::function<std::unique_ptr<CBaseReport>(const SGraphItemArgs& args)>;

// Returns the maker it replaced; an empty maker removes the registration.
ReportItemMaker SetReportItemMaker(EHgReportItem kind, ReportItemMaker maker);

// A new item of the kind, switched off (every item starts off in a new list).
std::unique_ptr<CBaseReport> MakeReportItem(EHgReportItem kind, const SGraphItemArgs& args = {});

// The positions the current and the previous list share (0 summary, 1 table, 2 to 11 the graphs,
// the main graph made first), in a vector of count positions.
std::vector<std::unique_ptr<CBaseReport>> MakeCommonListItems(WORD count);

// Lists stored before the pore-structure item had its own settings carry them in the summary; the
// summary's subsystem registers the copy (summary at position 0, pore-structure item at 13).
using LegacyPoreStructureCopy = std::function<void(CT2Report& summary, CT2Report& poreStructure)>;
LegacyPoreStructureCopy SetLegacyPoreStructureCopy(LegacyPoreStructureCopy copy);
const LegacyPoreStructureCopy& GetLegacyPoreStructureCopy();
