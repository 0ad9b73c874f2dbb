#include "reportsys/gui/export/EventLogReport.h"

#include "app/FileVersionInfo.h"
#include "platform/window/WaitCursor.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/output/ReportDest.h"

namespace {

constexpr UINT kIdsEventLogReport = 2260;
constexpr UINT kIdsFirstCaption = 2261;
constexpr WORD kTableColumns = 8;

CStr ProgramName() {
    CFileVersionInfo version;
    version.Load();
    return version.GetString(CFileVersionInfo::VS_PRODUCT_NAME);
}

const CStr& At(const std::vector<CStr>& list, std::size_t row) {
    static const CStr empty;
    return row < list.size() ? list[row] : empty;
}

// The category, and after it the entry's number when there is one (" %-8s").
CStr CategoryCell(const CStr& category, const std::vector<CStr>& numbers, std::size_t& next) {
    if (next >= numbers.size())
        return category;
    const CStr& number = numbers[next];
    if (number.IsEmpty())
        return category;
    ++next;
    CStr cell(category);
    cell += u' ';
    cell += number;
    if (number.GetLength() < 8)
        cell.Append(u' ', 8 - number.GetLength());
    return cell;
}

} // namespace

std::unique_ptr<CReportModel> MakeEventLogReportModel(const NInstLog::SLogReportColumns& columns,
                                                      const CStr& unitText, int countA, int countB) {
    const CStr name(kIdsEventLogReport);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(name);
    CReportTypeData* type = model->AddReportType(name);
    type->SetCaption(name);
    if (CReportHeaderData* header = type->AddHeader()) {
        header->SetTitleShown(true);
        header->SetTitle(name);
        header->SetTable1Column1(ProgramName());
        header->SetTable1Column2Counts(CStr(), unitText, countA, countB);
        header->SetTable1Column3Number(1);
    }
    CColumnTableBuilder table(type, nullptr, CStr(u" "), kTableColumns, 75, 775, model.get());
    const bool wide = columns.numberColumn;
    const DWORD widths[4] = {70, 100, static_cast<DWORD>(wide ? 130 : 100),
                             static_cast<DWORD>(wide ? 370 : 400)};
    for (int c = 0; c < 4; ++c) {
        if (STableColumnInfo* info = table.AddCell(c, CStr(static_cast<UINT>(kIdsFirstCaption + c)))) {
            info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
            info->displayWidth = widths[c];
        }
    }
    std::size_t nextNumber = 0;
    for (std::size_t row = 0; row < columns.date.size(); ++row) {
        table.AddText(0, columns.date[row]);
        table.AddText(1, At(columns.time, row));
        table.AddText(2, CategoryCell(At(columns.category, row), columns.number, nextNumber));
        table.AddText(3, At(columns.text, row));
    }
    return model;
}

bool EventLogReport(CMainFrameBase* host, const NInstLog::SLogReportColumns& columns, const CStr& unitText,
                    const CFileSpec& source, const CReportDest& destination, int countA, int countB) {
    const NPlatform::CWaitCursor wait;
    return SendReportToDestination(host, MakeEventLogReportModel(columns, unitText, countA, countB),
                                   destination, source);
}
