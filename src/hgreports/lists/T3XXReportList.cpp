/*
 * Keeps the 16-item list in its own order and stream layout while answering for positions of the
 * current list. The body is a count followed by one word and one item record per entry, and
 * GetSize, ReadBody and WriteBody must agree on that layout. GetReport is the only place where
 * positions are translated; streaming uses the list's own positions throughout.
 */
#include "hgreports/lists/T3XXReportList.h"

#include "core/data/ByteStream.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"

namespace {

constexpr WORD kOwnSampleLog = 12;
constexpr WORD kOwnCompressibility = 13;
constexpr WORD kOwnPoreThroatRatio = 14;
constexpr WORD kOwnFractalDimension = 15;
constexpr WORD kNoPosition = 0xFFFF;
// The per-entry word the stream carries; readers skip it.
constexpr WORD kEntryWord = 0;

// Positions 0 to 11 are the same in both lists. Beyond them the order differs: 14 becomes 13, 16
// becomes 15 and 20 becomes 12, while 13, for instance, has no counterpart and gives kNoPosition.
WORD OwnPosition(WORD position) {
    if (position <= POSITION_LAST_GRAPH)
        return position;
    switch (position) {
    case POSITION_COMPRESSIBILITY:
        return kOwnCompressibility;
    case POSITION_PORE_THROAT_RATIO:
        return kOwnPoreThroatRatio;
    case POSITION_FRACTAL_DIMENSION:
        return kOwnFractalDimension;
    case POSITION_SAMPLE_LOG:
        return kOwnSampleLog;
    default:
        return kNoPosition;
    }
}

} // namespace

CT3XXReportList::CT3XXReportList() : CHgReportListBase(MakeDefaultItems()) {}

std::vector<std::unique_ptr<CBaseReport>> CT3XXReportList::MakeDefaultItems() {
    // Fills 0 to 11 and leaves the last four slots for the lines below. Their order is also the
    // stream order, so moving one would make stored lists read into the wrong item.
    std::vector<std::unique_ptr<CBaseReport>> items = MakeCommonListItems(kItemCount);
    items[kOwnSampleLog] = MakeReportItem(EHgReportItem::SampleLog);
    items[kOwnCompressibility] = MakeReportItem(EHgReportItem::Compressibility);
    items[kOwnPoreThroatRatio] = MakeReportItem(EHgReportItem::PoreThroatRatio);
    items[kOwnFractalDimension] = MakeReportItem(EHgReportItem::FractalDimension);
    return items;
}

std::size_t CT3XXReportList::GetSize() const {
    // One version byte and the count word; with 16 entry words the fixed part is 1 + 2 + 32 = 35
    // bytes, before the items' own records.
    std::size_t size = 1 + sizeof(WORD);
    for (WORD p = 0; p < GetCount(); ++p) {
        size += sizeof(WORD);
        if (const CBaseReport* item = GetAt(p))
            size += item->GetSize();
    }
    return size;
}

CT2Report* CT3XXReportList::GetReport(WORD position) const {
    const WORD own = OwnPosition(position);
    return own == kNoPosition ? nullptr : ItemAt(own);
}

WORD CT3XXReportList::ReadBody(std::istream& is) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return 0;
    // The stored count drives the loop. With fewer than 16 entries, the loop leaves the remaining
    // items as they are.
    for (WORD i = 0; i < count; ++i) {
        WORD skipped = 0;
        // The word must be consumed even though its value is ignored, or the item's record would
        // start two bytes early.
        if (!NStream::Read(is, skipped))
            return 0;
        // An entry beyond the list cannot be skipped (no length): the rest would be misread.
        if (!ReadItemAt(is, i))
            return 0;
    }
    return is ? 1 : 0;
}

WORD CT3XXReportList::WriteBody(std::ostream& os) {
    if (!NStream::Write(os, GetCount()))
        return 0;
    for (WORD p = 0; p < GetCount(); ++p) {
        if (!NStream::Write(os, kEntryWord))
            return 0;
        CBaseReport* item = GetAt(p);
        if (item && item->Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}
