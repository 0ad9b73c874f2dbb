/*
 * Opens saved reports in report frames, hands out a batch exporter and routes finished reports to
 * their destination. OpenReportFile loads a model, moves it into a new frame and shows that frame,
 * while the file list methods forward to free functions. MakeSampleReportSender returns a closure
 * that looks at the source document to choose between reusing an open window and opening another.
 */
#include "reportsys/gui/frame/ReportServicesImpl.h"

#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileTypeTable.h"
#include "reportsys/gui/export/BatchExport.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ListFilesReport.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/ReportDest.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsUnreadableReport = 3347;
// The document kind of the analysis samples in the file type table.
constexpr int kSampleKind = 5;

// Compares the source's extension, ignoring case, with that of the mask in the file type table. An
// empty mask matches nothing, so the source then takes the plain SendReportToDestination path.
bool IsAnalysisSample(const CFileSpec& source) {
    const CStr mask = FindFileDescriptorByKind(kSampleKind).mask;
    return !mask.IsEmpty() && source.GetExtension().CompareNoCase(CFileSpec(mask).GetExtension()) == 0;
}

} // namespace

bool CReportServicesImpl::OpenReportFile(const CFileSpec& file) {
    auto model = std::make_unique<CReportModel>();
    const std::string local = file.GetLocalPath();
    // The empty path is tested first, so LoadFile is not called without a local file. The message
    // uses the display path because the local one may be empty.
    if (local.empty() || !model->LoadFile(local)) {
        PostUserMessage(CStr(FormatFromResource(kIdsUnreadableReport) % file.GetDisplayPath()));
        return false;
    }
    // The model is moved into this call, so it must not be used afterwards.
    CReportFrame* frame = CReportFrame::OpenNew(m_host ? m_host : CMainFrameBase::GetMainFrame(),
                                                std::move(model), kDestScreen);
    if (!frame)
        return false;
    frame->SetReportPath(file.GetPath());
    frame->ShowWindow(SW_SHOW);
    frame->ActivateFrame();
    return true;
}

IReportServices::TBatchExporter CReportServicesImpl::MakeBatchExporter(int number) {
    if (number != kSampleExporter)
        return {};
    return MakeBatchExport(IDD_EXPORT_OPTIONS, CStr());
}

bool CReportServicesImpl::RunFileList(const std::vector<CFileSpec>& files, const CReportDest& destination,
                                      const CStr& title) {
    return ListFilesReport(title, files, destination);
}

void CReportServicesImpl::ListServiceTestFiles(int variant) {
    ::ListServiceTestFiles(variant);
}

void CReportServicesImpl::ReportServiceTestFiles(int variant) {
    ::ReportServiceTestFiles(variant);
}

void CReportServicesImpl::OpenFilesCommand(int variant, bool openReports) {
    ::OpenFilesCommand(variant, openReports);
}

TReportSender MakeSampleReportSender(CMainFrameBase* host) {
    // The closure keeps the raw host pointer, so a host that is not null must outlive every copy
    // of the closure.
    return
        [host](std::unique_ptr<CReportModel> model, const CReportDest& destination, const CFileSpec& source) {
            CMainFrameBase* frame = host ? host : CMainFrameBase::GetMainFrame();
            // An analysis sample's report follows its data (a run's end adds to it), so one window per
            // report of the sample shows the newest; other documents' reports open beside each other,
            // as copies to compare.
            if (IsAnalysisSample(source))
                return SendDocumentReport(frame, std::move(model), destination, source);
            return SendReportToDestination(frame, std::move(model), destination, source);
        };
}
