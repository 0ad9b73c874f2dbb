#include "reportsys/gui/export/BatchExport.h"

#include "app/MainFrameBase.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ExportOptions.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ExportOptionsStore.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/ReportDest.h"

#include <boost/format.hpp>

#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kReadMode = 3;
constexpr UINT kIdsDocumentTitle = 2436;
constexpr UINT kIdsBatchFailures = 3440;
constexpr UINT kIdsNotOpened = 3441;
constexpr UINT kIdsNotSent = 3442;

CStr Decimal(int value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

// The file a file destination writes for the source, as the report output names it: the part of
// the name before "*" followed by the source's name, with the type's extension.
CFileSpec TargetOf(const CReportDest& destination, const CFileSpec& source, CStr& stem) {
    CFileSpec spec = destination.GetFileSpec();
    const CStr& name = spec.GetName();
    const int star = name.Find(u'*');
    stem = star >= 0 ? CStr(name.Left(star), source.GetName()) : name;
    spec.SetName(stem);
    if (const WCHAR* extension = GetExportFileTypeExtension(destination.GetFileType()))
        spec.SetExtension(CStr(extension));
    return spec;
}

// Keeps apart the outputs of one batch: a file destination whose target the batch already wrote
// gets the next numbered name that it did not write.
class CBatchTargets {
public:
    CReportDest DestinationFor(const CReportDest& destination, const CFileSpec& source) {
        if (destination.GetDestination() != kDestFile)
            return destination;
        CStr stem;
        CFileSpec target = TargetOf(destination, source, stem);
        for (int n = 2; m_written.contains(target.GetPath()); ++n) {
            CStr numbered(stem);
            numbered += u'_';
            numbered += Decimal(n);
            target.SetName(numbered);
        }
        m_written.insert(target.GetPath());
        CReportDest own(destination);
        own.SetFileSpec(target);
        return own;
    }

private:
    std::set<CStr> m_written;
};

void ShowFailures(const std::vector<CStr>& lines) {
    if (lines.empty())
        return;
    CStr text(kIdsBatchFailures);
    for (const CStr& line : lines) {
        text += u'\n';
        text += line;
    }
    PostUserMessage(text);
}

} // namespace

bool BatchExportFiles(UINT templateId, const CStr& caption, const std::vector<CFileSpec>& files,
                      CReportDest& destination, CExportOptions& options) {
    const SExportFileKinds kinds = ScanExportFileKinds(files);
    if (!RunExportOptionsDialog(destination, options, kinds.method, kinds.sample, kinds.conditions,
                                templateId, caption))
        return false;
    // Without a name every output is named after its source.
    if (destination.GetFileSpec().GetName().IsEmpty()) {
        CFileSpec spec = destination.GetFileSpec();
        spec.SetName(CStr(u"*"));
        destination.SetFileSpec(spec);
    }
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    CBatchTargets targets;
    std::vector<CStr> failures;
    for (const CFileSpec& file : files) {
        std::unique_ptr<CCoordSubset> document = CreateCoordSubsetFromFile(file, kReadMode, false);
        if (!document || !document->IsBound()) {
            failures.emplace_back(FormatFromResource(kIdsNotOpened) % file.GetDisplayPath().ToWide());
            continue;
        }
        const CStr title(FormatFromResource(kIdsDocumentTitle) %
                         document->GetFileSpec().GetFileName().ToWide());
        auto model = std::make_unique<CReportModel>();
        CReportTypeData* type = model->AddReportType(title);
        model->SetTitle(title);
        AppendExportReportText(*document, type, model.get(), options, nullptr);
        const CFileSpec source = document->GetFileSpec();
        document.reset();
        if (!SendReportToDestination(frame, std::move(model), targets.DestinationFor(destination, source),
                                     source))
            failures.emplace_back(FormatFromResource(kIdsNotSent) % file.GetDisplayPath().ToWide());
    }
    ShowFailures(failures);
    return true;
}

IReportServices::TBatchExporter MakeBatchExport(UINT templateId, const CStr& caption) {
    return [templateId, caption](const std::vector<CFileSpec>& files, CReportDest& destination,
                                 CExportOptions& options) {
        return BatchExportFiles(templateId, caption, files, destination, options);
    };
}
