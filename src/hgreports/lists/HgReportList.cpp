/*
 * Builds the list's default items at their fixed positions and moves the list to and from a
 * stream. MakeCommonListItems makes the main graph before the graphs that take its pointer, and
 * MakeDefaultItems fills the remaining positions. ReadBody sends stored entries through
 * MapStoredPosition, so that lists of older versions land in the present positions, and discards
 * entries that no longer have one. WriteBody stores the count and then the items in position
 * order.
 */
#include "hgreports/lists/HgReportList.h"

#include "core/data/ByteStream.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/ReportItemFactory.h"

#include <array>

namespace {

// A graph's place in the list and the arguments its item is made with. The main graph's row must
// stay first in kGraphs: it is read by index 0 and the loop over linked graphs starts at 1.
struct SGraphPosition {
    WORD position;
    WORD xQuantity;
    WORD dataType;
    WORD graphNumber;
};

// Positions 2 to 11: the main graph and the graphs linked to it.
constexpr std::array<SGraphPosition, 10> kGraphs{{
    {2, 1, 0, 0},
    {3, 1, 1, 1},
    {4, 1, 4, 2},
    {5, 0, 0, 3},
    {6, 0, 1, 4},
    {7, 1, 2, 5},
    {8, 1, 3, 6},
    {9, 1, 8, 7},
    {10, 0, 11, 8},
    {11, 1, 2, 9},
}};

struct SPositionStep {
    WORD from;
    WORD to;
};

// What each older version's successor moved; a stored list runs through the steps from its own
// version up to 4 (version 5 only added items at the end of its successor's changes).
constexpr std::array<SPositionStep, 4> kStep2{{{12, 19}, {13, 12}, {14, 13}, {15, 14}}};
// Entries 17 to 20 move down by one and close the gap left by version 3's dropped entry 16.
constexpr std::array<SPositionStep, 4> kStep3{{{17, 16}, {18, 17}, {19, 18}, {20, 19}}};
// Entries 12 to 19 move up by two, which frees positions 12 and 13.
constexpr std::array<SPositionStep, 8> kStep4{
    {{12, 14}, {13, 15}, {14, 16}, {15, 17}, {16, 18}, {17, 19}, {18, 20}, {19, 21}}};

// Returns at the first match, so a position moves once per table: kStep4 turns 12 into 14 and does
// not pass it on to 16 through the row for 14. A position without a row stays.
template <std::size_t N> WORD ApplyStep(const std::array<SPositionStep, N>& step, WORD position) {
    for (const SPositionStep& s : step) {
        if (s.from == position)
            return s.to;
    }
    return position;
}

// The 15-byte record versions 3 to 5 end with in place of their last entry.
constexpr std::uint64_t kOldTailBytes = 15;
// An index in the stored numbering, compared before any mapping.
constexpr WORD kDroppedGraphEntry = 16;

} // namespace

// The count must exceed every position filled here, 11 for the last graph, since the slots are
// indexed unchecked. Slots not filled here stay null for the caller.
std::vector<std::unique_ptr<CBaseReport>> MakeCommonListItems(WORD count) {
    std::vector<std::unique_ptr<CBaseReport>> items(count);
    SGraphItemArgs mainArgs{kGraphs[0].xQuantity,   0,       kGraphs[0].dataType,
                            kGraphs[0].graphNumber, nullptr, true};
    // The main graph first: the other graphs follow it.
    items[POSITION_MAIN_GRAPH] = MakeReportItem(EHgReportItem::Graph, mainArgs);
    // A non-owning pointer for the linked graphs. It stays valid when the vector is moved, because
    // the item itself does not move.
    auto* mainGraph = dynamic_cast<CT2Report*>(items[POSITION_MAIN_GRAPH].get());
    items[POSITION_SUMMARY] = MakeReportItem(EHgReportItem::Summary);
    items[POSITION_TABLE] = MakeReportItem(EHgReportItem::Table);
    for (std::size_t g = 1; g < kGraphs.size(); ++g) {
        const SGraphPosition& graph = kGraphs[g];
        items[graph.position] =
            MakeReportItem(EHgReportItem::Graph, SGraphItemArgs{graph.xQuantity, 0, graph.dataType,
                                                                graph.graphNumber, mainGraph, false});
    }
    return items;
}

// MakeDefaultItems runs before the base exists, so it cannot use any state of the list.
CHgReportList::CHgReportList() : CHgReportListBase(MakeDefaultItems()) {}

std::vector<std::unique_ptr<CBaseReport>> CHgReportList::MakeDefaultItems() {
    std::vector<std::unique_ptr<CBaseReport>> items = MakeCommonListItems(kItemCount);
    items[POSITION_MAYER_STOWE] = MakeReportItem(EHgReportItem::MayerStowe);
    items[POSITION_PORE_STRUCTURE] = MakeReportItem(EHgReportItem::PoreStructure);
    items[POSITION_COMPRESSIBILITY] = MakeReportItem(EHgReportItem::Compressibility);
    items[POSITION_PORE_THROAT_RATIO] = MakeReportItem(EHgReportItem::PoreThroatRatio);
    items[POSITION_FRACTAL_DIMENSION] = MakeReportItem(EHgReportItem::FractalDimension);
    items[POSITION_REVERBERI] = MakeReportItem(EHgReportItem::Reverberi);
    items[POSITION_USER_DEFINED] = MakeReportItem(EHgReportItem::UserDefined);
    items[POSITION_OPTIONS] = MakeReportItem(EHgReportItem::OptionsReport);
    items[POSITION_SAMPLE_LOG] = MakeReportItem(EHgReportItem::SampleLog);
    return items;
}

std::size_t CHgReportList::GetSize() const {
    // The count that WriteBody writes, and one byte more that it does not write itself.
    std::size_t size = 1 + sizeof(WORD);
    for (WORD p = 0; p < GetCount(); ++p) {
        if (const CBaseReport* item = GetAt(p))
            size += item->GetSize();
    }
    return size;
}

CT2Report* CHgReportList::GetReport(WORD position) const {
    return ItemAt(position);
}

// The steps build on each other and must run from oldest to newest. Entry 12 of version 2 goes to
// 19, then 18, then 20; entry 12 of version 4 takes only the last step and becomes 14. Version 5
// matches no step and keeps its entry.
WORD CHgReportList::MapStoredPosition(WORD entry, BYTE version) {
    if (version >= kVersion)
        return entry;
    WORD position = entry;
    if (version <= 2)
        position = ApplyStep(kStep2, position);
    if (version <= 3)
        position = ApplyStep(kStep3, position);
    if (version <= 4)
        position = ApplyStep(kStep4, position);
    return position;
}

WORD CHgReportList::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    WORD count = 0;
    if (!NStream::Read(is, count))
        return 0;
    for (WORD i = 0; i < count; ++i) {
        if (version >= 3 && version <= 5 && i == count - 1) {
            // Checked beforehand because ignore() sets only the end-of-file state on a short
            // stream, which the final test of the stream would not notice.
            if (!NStream::CanRead(is, kOldTailBytes))
                return 0;
            is.ignore(static_cast<std::streamsize>(kOldTailBytes));
            continue;
        }
        // These versions store a WORD before each entry; its value is not used. Version 3's tail
        // record has been skipped above and is not preceded by this read.
        if (version <= 3) {
            WORD skipped = 0;
            if (!NStream::Read(is, skipped))
                return 0;
        }
        if (version == 3 && i == kDroppedGraphEntry) {
            // A graph of that version that no longer exists: read whole, then dropped.
            std::unique_ptr<CBaseReport> dropped = MakeReportItem(EHgReportItem::Graph);
            // Reading it moves the stream to the next entry; the object is then discarded.
            if (dropped->Read(is) == 0)
                return 0;
            continue;
        }
        if (!ReadItemAt(is, MapStoredPosition(i, version)))
            return 0;
    }
    // Done after the loop, so that the copy starts from the summary as it was read.
    if (version < 5)
        CopyLegacyPoreStructure();
    return is ? 1 : 0;
}

// Does nothing unless both items exist and a copy function is set.
void CHgReportList::CopyLegacyPoreStructure() {
    CT2Report* summary = GetReport(POSITION_SUMMARY);
    CT2Report* poreStructure = GetReport(POSITION_PORE_STRUCTURE);
    const LegacyPoreStructureCopy& copy = GetLegacyPoreStructureCopy();
    if (summary && poreStructure && copy)
        copy(*summary, *poreStructure);
}

WORD CHgReportList::WriteBody(std::ostream& os) {
    if (!NStream::Write(os, GetCount()))
        return 0;
    for (WORD p = 0; p < GetCount(); ++p) {
        CBaseReport* item = GetAt(p);
        if (item && item->Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}
