/*
 * Turns a porosimetry sample's report list into report pages and interactive editor pages.
 * BuildReport walks the list by position; for each item it takes, it prepares the data,
 * calculates, and then generates pages from that same data, so the order of these three calls
 * matters. The editor functions number the items' interactive pages in one run across the list,
 * and EditorPageOwner maps such a number back to an item and its local index. A sample without
 * report options yields no pages. RegisterHgSampleReports installs the one instance that serves
 * the samples.
 */
#include "hgreports/sample/HgSampleReports.h"

#include "hgreports/editors/ReportIntrusionOptionsEditor.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include "hgreports/header/SampleHeaderInfo.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/window/Wnd.h"
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <utility>

namespace {

CHgReportListBase* ListOf(const CT2Sample& sample) {
    const CT2ReportOptions* options = sample.GetReportOptions();
    return options ? GetHgReportList(*options) : nullptr;
}

bool IsEnabled(const CHgReportListBase& list, WORD position) {
    const CT2Report* item = list.GetReport(position);
    return item && item->IsEnabled();
}

// The item owning interactive page `index`, and the page's index within the item.
std::pair<CT2Report*, int> EditorPageOwner(const CHgReportListBase& list, int index) {
    // before counts the editor pages of the items already passed. With counts 2, 0 and 3, index 3
    // passes the first two items and returns the third with local index 3 - 2 = 1. An index past
    // the last page gives a null item, which callers must test.
    int before = 0;
    for (WORD p = 0; p < CHgReportList::kItemCount; ++p) {
        CT2Report* item = list.GetReport(p);
        if (!item)
            continue;
        const int count = item->GetInteractiveEditorCount();
        if (index < before + count)
            return {item, index - before};
        before += count;
    }
    return {nullptr, 0};
}

CStr PageName(const CT2Report& item, WORD page, bool calculated, const CStr& suffix) {
    // A failed item has no output to name, so its single page carries the item's title followed by
    // the failure message.
    CStr name = calculated ? item.GetPageTitle(page)
                           : CStr(boost::wformat(L"%s : %s") % item.GetTitle().ToWide() %
                                  CStr(IDS_CALCULATION_FAILED).ToWide());
    name += suffix;
    return name;
}

// The header of one page, with the pressure range the item's data were reduced over.
void FillPageHeader(std::unique_ptr<SSampleHeaderInfo>& header, CReportTypeData& page,
                    const CT2Sample& sample, const CT2PreparedData& data) {
    const auto [low, high] = data.GetSummaryPressure();
    // The header is created once and then reused. Later pages replace just the pressure text,
    // since another item may have been reduced over another range.
    if (!header)
        header = SSampleHeaderInfo::Create(sample, data, low, high);
    else
        header->SetPressureText(low, high);
    if (CReportHeaderData* item = page.AddHeader(); item && header)
        header->FillHeader(*item);
}

} // namespace

void CHgSampleReports::BuildReport(CT2Sample& sample, CReportModel& model) {
    CHgReportListBase* list = ListOf(sample);
    if (!list)
        return;
    const SPreparedSource source = MakePreparedSource(sample);
    const bool userDefinedOn = IsEnabled(*list, POSITION_USER_DEFINED);
    CT2Report* mainGraph = list->GetReport(POSITION_MAIN_GRAPH);
    // One header record for the whole report: it counts the pages.
    std::unique_ptr<SSampleHeaderInfo> header;
    for (WORD p = 0; p < CHgReportList::kItemCount; ++p) {
        CT2Report* item = list->GetReport(p);
        if (!item)
            continue;
        // The user-defined report reads the summary's results, so the summary is calculated for it.
        const bool onlyForUserDefined = p == POSITION_SUMMARY && !item->IsEnabled() && userDefinedOn;
        if (!item->IsEnabled() && !onlyForUserDefined)
            continue;
        // Items with graph data follow the main graph's range when the list has that graph; others
        // use their own. range is declared before data, so the pointer passed below stays valid
        // while data lives.
        const CT2Report& rangeSource = item->HasGraphData() && mainGraph ? *mainGraph : *item;
        const SGraphRange range = rangeSource.GetGraphRange();
        CT2PreparedData data(source, &range);
        data.Prepare();
        const bool calculated = item->CalculateForReport(sample, data);
        // Calculating was the whole purpose here: a disabled summary adds no pages of its own.
        if (onlyForUserDefined)
            continue;
        // A failed calculation still gets one page, so the report shows which item failed.
        const int pages = calculated ? item->GetOutputCount() : 1;
        const CStr suffix = list->GetTitleSuffix(p);
        for (int i = 0; i < pages; ++i) {
            CReportTypeData* page =
                model.AddReportType(PageName(*item, static_cast<WORD>(i), calculated, suffix));
            if (!page)
                continue;
            FillPageHeader(header, *page, sample, data);
            item->Generate(static_cast<WORD>(i), data, page, &model, nullptr);
        }
    }
}

int CHgSampleReports::GetEditorPageCount(const CT2Sample& sample) const {
    const CHgReportListBase* list = ListOf(sample);
    if (!list)
        return 0;
    int count = 0;
    for (WORD p = 0; p < CHgReportList::kItemCount; ++p) {
        if (const CT2Report* item = list->GetReport(p))
            count += item->GetInteractiveEditorCount();
    }
    return count;
}

CStr CHgSampleReports::GetEditorPageTitle(const CT2Sample& sample, int index) const {
    const CHgReportListBase* list = ListOf(sample);
    if (!list)
        return CStr();
    const auto [item, local] = EditorPageOwner(*list, index);
    return item ? item->GetInteractiveEditorName(local) : CStr();
}

bool CHgSampleReports::CreateEditorPage(CT2Sample& sample, HWND parent, int index) {
    const CHgReportListBase* list = ListOf(sample);
    if (!list)
        return false;
    const auto [item, local] = EditorPageOwner(*list, index);
    return item && item->OpenInteractiveEditor(CWnd::FromHandle(parent), sample.GetHub(), &sample, local);
}

void RegisterHgSampleReports() {
    // Static because SetT2SampleReports is given its address, which must stay valid after this
    // function returns.
    static CHgSampleReports reports;
    RegisterPorosimetrySummary();
    RegisterMaterialCompressibility();
    RegisterPoreStructureReport();
    RegisterHgReportLists();
    SetT2SampleReports(&reports);
    CReportOptsEditor::SetIntrusionPageOpener(&OpenIntrusionOptionsPage);
}
