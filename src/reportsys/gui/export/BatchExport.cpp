#include "reportsys/gui/export/BatchExport.h"

#include "app/MainFrameBase.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ExportOptions.h"
#include "core/storage/CoordSubset.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ExportOptionsStore.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/BatchOutputs.h"
#include "reportsys/output/ReportDest.h"

#include <boost/format.hpp>

#include <memory>

namespace {

constexpr int kReadMode = 3;
constexpr UINT kIdsDocumentTitle = 2436;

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
    CBatchOutputs batch;
    for (const CFileSpec& file : files) {
        std::unique_ptr<CCoordSubset> document = CreateCoordSubsetFromFile(file, kReadMode, false);
        if (!document || !document->IsBound()) {
            batch.AddNotOpened(file);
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
        if (!SendReportToDestination(frame, std::move(model), batch.DestinationFor(destination, source),
                                     source))
            batch.AddNotSent(file);
    }
    batch.ShowFailures();
    return true;
}

IReportServices::TBatchExporter MakeBatchExport(UINT templateId, const CStr& caption) {
    return [templateId, caption](const std::vector<CFileSpec>& files, CReportDest& destination,
                                 CExportOptions& options) {
        return BatchExportFiles(templateId, caption, files, destination, options);
    };
}
