// What both statistics items of a service test's report share.

#include "service/stats/ScrRptStatItem.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/stats/ScrRptStatView.h"

// Supplies the steps that are the same for every statistics item and leaves the numbers to the
// derived item. A report gets its table through AddResultItems, and a live view gets it through
// CreateView; both end in the derived FillResultTable. While filling, an item can judge a shown
// value with EvaluateShown, gather the outcomes in SVerdictFlags and turn them into a verdict with
// MakeVerdict.
CScrRptStatItem::CScrRptStatItem(int variant) : CScrRptTitledItem(variant) {}

CReportDataItemBase* CScrRptStatItem::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                     CReportDataItemBase* after,
                                                     const CScrRecording* recording, CScrCollTableData* table,
                                                     std::shared_ptr<CSampleLog> log,
                                                     const CStr* /*sectionTitle*/) {
    log.reset();
    // Without a table nothing is added, and returning the item it was given lets the caller go on
    // from the same place.
    if (!table)
        return after;
    CSummaryTableBuilder builder(reportType, after, Title(), 75, 775, model);
    builder.SetLabelWidthRatio(0.33);
    return FillResultTable(builder, recording, *table);
}

std::unique_ptr<CScrRptEntryView> CScrRptStatItem::CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                              const CScrRecording* recording,
                                                              CScrCollTableData* table,
                                                              std::shared_ptr<CSampleLog> /*log*/) {
    std::unique_ptr<CScrRptStatView> view =
        MakeView(parent, CScrRptEntryView::ToRect(rect), recording, table, host);
    // The caller deletes it; it never deletes itself when its window goes.
    view->KeepUntilDeleted();
    return view;
}

// The returned function holds this item's address, so it must not be used after the item is gone.
ScrStatLimitFormat CScrRptStatItem::LimitFormat(WORD i) const {
    return [this, i](double limit) { return FormatStatValue(limit, i); };
}

SScrStatEvaluation CScrRptStatItem::EvaluateShown(WORD i, double shown, const CStr& units) const {
    const CStr valueText = FormatStatValue(shown, i);
    // A number past the entries still gets its text and units, just no judgement.
    if (i >= Entries().size())
        return SScrStatEvaluation{valueText, units, SScrStatEvaluation::NO_LIMIT};
    return EvaluateStatEntry(Entries()[i], shown, valueText, units, LimitFormat(i));
}

CStr CScrRptStatItem::LimitsText(WORD i, int level) const {
    if (i >= Entries().size())
        return CStr(u" ");
    return StatLimitsText(Entries()[i], level, StatUnitsText(i), LimitFormat(i));
}

bool CScrRptStatItem::JudgesAny() const {
    for (const SScrStatEntry& e : Entries()) {
        // A limit on a statistic that is not selected does not count.
        if (e.selected && e.HasLimit())
            return true;
    }
    return false;
}

void CScrRptStatItem::SVerdictFlags::Add(int status) {
    // Statuses are gathered, not ranked: several flags can be set together. One that is neither
    // NOT_EVALUATED nor within SECOND_LEVEL sets none.
    if (status == SScrStatEvaluation::NOT_EVALUATED)
        flags[3] = 1;
    else if (status <= SScrStatEvaluation::SECOND_LEVEL)
        flags[status] = 1;
}

SScrItemVerdict CScrRptStatItem::MakeVerdict(const SVerdictFlags& f) const {
    return CFlaggedText(Title(), f.flags[0], f.flags[1], f.flags[2], f.flags[3]);
}
