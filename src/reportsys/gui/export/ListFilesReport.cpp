#include "reportsys/gui/export/ListFilesReport.h"

#include "app/FileVersionInfo.h"
#include "app/MainFrameBase.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/DateTime.h"
#include "platform/window/WaitCursor.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/output/ReportDest.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr UINT kIdsFileList = 1676;
constexpr WORD kColumns = 6;
constexpr WORD kDescriptionAttribute = 4;
constexpr WORD kStatusAttribute = 3;
constexpr int kStatusColumn = 5;

struct SColumn {
    UINT caption;
    DWORD width;
    bool right;
};

constexpr SColumn kFileColumns[kColumns] = {
    {2289, 45, true},   {2290, 150, false}, {2261, 70, false},
    {2262, 100, false}, {1674, 200, false}, {1675, 120, false},
};

CStr ProgramName() {
    CFileVersionInfo version;
    version.Load();
    return version.GetString(CFileVersionInfo::VS_PRODUCT_NAME);
}

CStr Decimal(long long value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

// The leading decimal number of an attribute text; -1 when it has none.
int StatusNumber(const CStr& text) {
    const std::string narrow = text.GetNarrow();
    if (narrow.empty() || narrow[0] < '0' || narrow[0] > '9')
        return -1;
    const long value = std::strtol(narrow.c_str(), nullptr, 10);
    return value > 0xFFFF ? -1 : static_cast<int>(value);
}

void AddColumns(CColumnTableBuilder& table) {
    for (int c = 0; c < kColumns; ++c) {
        const SColumn& column = kFileColumns[c];
        if (STableColumnInfo* info = table.AddCell(c, CStr(column.caption))) {
            info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
            if (column.right)
                info->flags |= TABLE_COLUMN_RIGHT;
            info->displayWidth = column.width;
        }
    }
}

// The catalogue answers from its folder caches: each folder of the list is read once, so that
// files written since the folder was last listed are known with their attributes.
void RefreshFolders(CFileManager* catalogue, const std::vector<CFileSpec>& files) {
    if (!catalogue)
        return;
    std::set<CStr> folders;
    for (const CFileSpec& file : files) {
        if (!folders.insert(file.GetFolder()).second)
            continue;
        std::vector<CatalogRecord> records;
        catalogue->CollectFileData(file, records, {}, {});
    }
}

} // namespace

std::unique_ptr<CReportModel> MakeFileListReportModel(const CStr& title, const std::vector<CFileSpec>& files,
                                                      const CMainFrameBase* host) {
    const CStr name(kIdsFileList);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(name);
    CReportTypeData* type = model->AddReportType(name);
    if (CReportHeaderData* header = type->AddHeader()) {
        header->SetTitleShown(true);
        header->SetTitle(title);
        header->SetTable1Column1(ProgramName());
        header->SetTable1Column3Number(1);
    }
    type->SetCaption(name);
    CColumnTableBuilder table(type, nullptr, name, kColumns, 75, 775, model.get());
    AddColumns(table);
    CFileManager* catalogue = GetFileCatalogue();
    RefreshFolders(catalogue, files);
    bool anyOfKind = false;
    long long row = 0;
    for (const CFileSpec& file : files) {
        table.AddText(0, Decimal(++row));
        table.AddText(1, file.GetFileName());
        const std::int64_t modified = catalogue ? catalogue->GetFileLastModified(file) : 0;
        CDateTime when(static_cast<std::time_t>(modified));
        table.AddText(2, modified != 0 ? when.FormatDate() : CStr());
        table.AddText(3, modified != 0 ? when.FormatTime() : CStr());
        table.AddText(4, catalogue ? catalogue->GetFileAttribute(file, kDescriptionAttribute) : CStr());
        CStr status;
        if (host && host->IsSampleFilePath(file)) {
            anyOfKind = true;
            const int number =
                catalogue ? StatusNumber(catalogue->GetFileAttribute(file, kStatusAttribute)) : -1;
            status = CMainFrameBase::GetFileStatusName(number);
        }
        table.AddText(kStatusColumn, status);
    }
    if (!anyOfKind) {
        if (STableColumnInfo* info = table.GetColumnInfo(kStatusColumn))
            info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_VISIBLE);
    }
    return model;
}

bool ListFilesReport(const CStr& title, const std::vector<CFileSpec>& files, const CReportDest& destination) {
    const NPlatform::CWaitCursor wait;
    CMainFrameBase* host = CMainFrameBase::GetMainFrame();
    CFileSpec source;
    if (!files.empty()) {
        source = files.front();
        source.SetName(CStr(u"List"));
    }
    return SendReportToDestination(host, MakeFileListReportModel(title, files, host), destination, source);
}
