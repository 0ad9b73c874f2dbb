/*
 * Builds, prints and queries a list whose items sit at fixed positions. The constructor fills the
 * positions, and everything after works through them, skipping entries that are null or, where
 * titles and settings are needed, not a CT2Report. Titles need not be unique, so the rank and
 * suffix methods number equal ones, and the settings report uses those numbers both in its table
 * and in the items' own sections.
 */
#include "hgreports/lists/HgReportListBase.h"

#include "hgreports/items/ReportItemIds.h"
#include "hgreports/items/T2Report.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"

#include <boost/format.hpp>

CHgReportListBase::CHgReportListBase(std::vector<std::unique_ptr<CBaseReport>> items)
    : CBaseReportList(static_cast<WORD>(items.size()), true) {
    // The base is constructed with the item count first, so each position exists before SetAt
    // fills it; release() hands over ownership.
    for (std::size_t i = 0; i < items.size(); ++i)
        SetAt(static_cast<WORD>(i), items[i].release());
}

CHgReportListBase::~CHgReportListBase() = default;

void CHgReportListBase::Reset() {
    for (WORD p = 0; p < GetCount(); ++p) {
        CBaseReport* item = GetAt(p);
        if (!item)
            continue;
        // The item's reset runs first because it may switch the item on; the disable for positions
        // 7 and up has to come last to win.
        item->Reset();
        if (p >= 7)
            item->SetEnabled(0);
    }
}

std::unique_ptr<CBaseReport> CHgReportListBase::CreateReport(WORD /*position*/) const {
    return std::make_unique<CBaseReport>();
}

CT2Report* CHgReportListBase::ItemAt(WORD position) const {
    return dynamic_cast<CT2Report*>(GetAt(position));
}

// Compares titles across the whole list. With titles A, B, A at positions 0, 1, 2, the ranks are
// 1, 0, 2: position 2 finds one equal title before it, and B finds no match. Disabled items count
// too.
WORD CHgReportListBase::GetTitleRank(WORD position) const {
    const CT2Report* item = ItemAt(position);
    if (!item)
        return 0;
    const CStr title = item->GetTitle();
    WORD matches = 1;
    WORD rank = 1;
    for (WORD i = 0; i < GetCount(); ++i) {
        const CT2Report* other = i == position ? nullptr : ItemAt(i);
        if (!other || !(other->GetTitle() == title))
            continue;
        ++matches;
        if (i < position)
            ++rank;
    }
    return matches > 1 ? rank : 0;
}

CStr CHgReportListBase::GetTitleSuffix(WORD position) const {
    const WORD rank = GetTitleRank(position);
    if (rank == 0)
        return CStr();
    return CStr(boost::wformat(L" %d") % rank);
}

int CHgReportListBase::CountEnabled() const {
    int count = 0;
    for (WORD p = 0; p < GetCount(); ++p) {
        if (const CBaseReport* item = GetAt(p); item && item->IsEnabled())
            ++count;
    }
    return count;
}

CReportDataItemBase* CHgReportListBase::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                             BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    // The inner scope ends the table builder before the items append their sections; only the
    // table pointer outlives it, as the anchor of the first section.
    CReportDataItemBase* last = anchor;
    {
        CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(IDS_REPORT_LIST_SETTINGS), 75,
                                   775, model);
        for (WORD p = 0; p < GetCount(); ++p) {
            const CBaseReport* item = GetAt(p);
            if (!item)
                continue;
            CStr label(item->GetTitle(), u":");
            label += GetTitleSuffix(p);
            table.AddYesNoRow(label, item->IsEnabled());
        }
        last = table.GetTable();
    }
    for (WORD p = 0; p < GetCount(); ++p) {
        CT2Report* item = ItemAt(p);
        if (!item || !item->IsEnabled())
            continue;
        // Set just before printing, so the section carries the same number as the item's row in
        // the table above. Each section then becomes the anchor of the next.
        item->SetNumberingSuffix(GetTitleSuffix(p));
        last = item->AppendSettingsReport(reportType, model, exportFlag, last);
    }
    return last;
}

bool CHgReportListBase::ReadItemAt(std::istream& is, WORD position) {
    // The range test comes before GetAt because the position may come from a stream holding more
    // entries than the list.
    CBaseReport* item = position < GetCount() ? GetAt(position) : nullptr;
    return item && item->Read(is) != 0;
}
