/*
 * Turns an item kind into a new, switched-off list item. Registered makers are held in a table
 * indexed by kind, and MakeReportItem asks that table first, then the classes built in here, and
 * last falls back on a placeholder, so a caller always receives an item. The hook that copies
 * older pore-structure settings is kept in the same way, as one replaceable function.
 */
#include "hgreports/lists/ReportItemFactory.h"

#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/samplelog/HGOptionsReportType.h"
#include "hgreports/models/samplelog/SampleLogReport.h"
#include "hgreports/table/PorosimetryTable.h"

#include <array>
#include <utility>

namespace {

// Relies on SampleLog being the last enumerator: its value 11 gives 12 slots. A kind added after
// it would index past the table.
constexpr std::size_t kKindCount = static_cast<std::size_t>(EHgReportItem::SampleLog) + 1;

std::array<ReportItemMaker, kKindCount>& Makers() {
    // A function-local static is built on first use, so a registration made during static
    // initialisation of another source still finds the table ready.
    static std::array<ReportItemMaker, kKindCount> makers;
    return makers;
}

LegacyPoreStructureCopy& LegacyCopy() {
    static LegacyPoreStructureCopy copy;
    return copy;
}

// The stand-in of a kind whose subsystem has not registered its maker: it keeps the 3-byte record
// and is never part of a report, not even after a reset.
class CReportPlaceholder : public CBaseReport {
public:
    // The qualified call names this class's own Reset, since virtual dispatch in a constructor
    // would not reach a derived one anyway.
    CReportPlaceholder() { CReportPlaceholder::Reset(); }
    void Reset() override { SetEnabled(0); }
};

// The fractal, Mayer-Stowe, pore-throat, options and sample-log items.
std::unique_ptr<CBaseReport> MakeModelItemB(EHgReportItem kind) {
    switch (kind) {
    case EHgReportItem::MayerStowe:
        return std::make_unique<CMayerStoweReport>();
    case EHgReportItem::PoreThroatRatio:
        return std::make_unique<CPoreThroatRatio>();
    case EHgReportItem::FractalDimension:
        return std::make_unique<CFractalDimension>();
    case EHgReportItem::OptionsReport:
        return std::make_unique<CHGOptionsReportType>();
    case EHgReportItem::SampleLog:
        return std::make_unique<CSampleLogReport>();
    default:
        return nullptr;
    }
}

} // namespace

ReportItemMaker SetReportItemMaker(EHgReportItem kind, ReportItemMaker maker) {
    return std::exchange(Makers()[static_cast<std::size_t>(kind)], std::move(maker));
}

std::unique_ptr<CBaseReport> MakeReportItem(EHgReportItem kind, const SGraphItemArgs& args) {
    const ReportItemMaker& maker = Makers()[static_cast<std::size_t>(kind)];
    // A maker that returns null is treated like a missing one, and the fallbacks below still run.
    std::unique_ptr<CBaseReport> item = maker ? maker(args) : nullptr;
    if (!item && kind == EHgReportItem::Table)
        item = std::make_unique<CPorosimetryTable>();
    // For the main graph itself args.mainGraph is null, and the cast passes that null on; a linked
    // graph needs the main graph to exist already.
    if (!item && kind == EHgReportItem::Graph)
        item = std::make_unique<CPorosimetryGraph>(
            args.xQuantity, args.secondChoice, args.dataType, args.graphNumber,
            dynamic_cast<CPorosimetryGraph*>(args.mainGraph), args.isMain);
    if (!item)
        item = MakeModelItemB(kind);
    if (!item)
        item = std::make_unique<CReportPlaceholder>();
    // Applied last, whichever branch made the item, so an enabled state set by a constructor or
    // maker does not survive.
    item->SetEnabled(0);
    return item;
}

LegacyPoreStructureCopy SetLegacyPoreStructureCopy(LegacyPoreStructureCopy copy) {
    return std::exchange(LegacyCopy(), std::move(copy));
}

const LegacyPoreStructureCopy& GetLegacyPoreStructureCopy() {
    return LegacyCopy();
}
