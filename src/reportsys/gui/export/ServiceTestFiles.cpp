/*
 * Carries out the menu commands for service-test files and report files. The service-test commands
 * are split in two: a chooser runs the file selector and gives file specs, and a list function
 * works on them and stops at an empty list. Listing goes to ListFilesReport, reporting builds and
 * sends one model per file, and opening hands the whole list to the sample services. Reporting and
 * opening both settle the destination through ChooseDestinationForSeveral before the first report
 * is made.
 */
#include "reportsys/gui/export/ServiceTestFiles.h"

#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/data/ExportOptions.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ListFilesReport.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/BatchOutputs.h"
#include "reportsys/output/ReportDest.h"

#include <memory>
#include <vector>

namespace {

// Not owned: whoever registers an object must unregister it before destroying it, since the report
// loop calls it directly.
IServiceTestSamples* g_serviceTestSamples = nullptr;

constexpr int kServiceTestRecord = 3;
// Used twice in ChooseServiceTestFiles: as the kind given to the copied record and as the key of
// the record whose template it borrows.
constexpr int kOwnFormKind = 11;
constexpr int kReportFilesRecord = 1;
constexpr int kServiceTestFolder = 3;
constexpr int kReportFolder = 4;
constexpr int kReportFileDescriptor = 26;
constexpr UINT kIdsOpenReportFiles = 1590;
constexpr UINT kIdsOpenServiceTestFiles = 2080;
constexpr UINT kIdsReportServiceTestFiles = 2092;
constexpr UINT kIdsListServiceTestFiles = 2093;

// FindSelectorInfo returns a reference, so the answer is null only when there is no file
// subsystem.
CFileSelectorInfo* SelectorInfo(int key) {
    CFileSubsystem* subsystem = GetFileSubsystem();
    return subsystem ? &subsystem->FindSelectorInfo(key) : nullptr;
}

// The name may be a mask: with a folder the selector starts on that folder's "*.REP", without
// selector info on the bare mask.
CStr InitialPath(CFileSelectorInfo* info, const CStr& name) {
    CFileSpec spec;
    if (info)
        spec.SetFolder(info->GetFolder());
    spec.SetFileName(name);
    return spec.GetPath();
}

std::vector<CFileSpec> Specs(const std::vector<CStr>& paths) {
    std::vector<CFileSpec> specs;
    for (const CStr& path : paths)
        specs.emplace_back(path);
    return specs;
}

// The selector of the variant's service-test files in the own form; empty when cancelled.
std::vector<CFileSpec> ChooseServiceTestFiles(int variant, UINT caption) {
    const FileTypeRecord* shared = FindFileTypeRecord(kServiceTestRecord);
    if (!shared)
        return {};
    const CStr filter = GetServiceTestFilter(variant);
    // A copy, because the record found belongs to the shared table and the changes below are meant
    // for this one dialog.
    FileTypeRecord record = *shared;
    record.kind = kOwnFormKind;
    // The own form of the listing kinds.
    if (const FileTypeRecord* listing = FindFileTypeRecord(kOwnFormKind))
        record.templateId = listing->templateId;
    record.title = CStr(caption);
    record.mask = filter;
    CFileSelectorInfo* info = SelectorInfo(kServiceTestFolder);
    CFileSelector selector(record, InitialPath(info, filter), info, 0, CStr());
    selector.AddFileTypeByMask(filter);
    if (!selector.Run())
        return {};
    return Specs(selector.GetChosenPaths());
}

// With several files the options dialog picks where the reports go, starting in the first
// file's folder with one report per file; false when it was cancelled.
bool ChooseDestinationForSeveral(const std::vector<CFileSpec>& files, CReportDest& destination) {
    // No file or one file needs no question: the destination stays as the caller made it, and true
    // lets the caller go on.
    if (files.size() < 2)
        return true;
    CFileSpec spec;
    spec.SetFolder(files.front().GetFolder());
    spec.SetFileName(CStr(u"*.*"));
    destination.SetFileSpec(spec);
    CExportOptions options;
    return RunExportOptionsDialog(destination, options, false, false, false, IDD_EXPORT_OPTIONS, CStr());
}

} // namespace

// Handing back the previous registration lets a caller install its own for a while and then
// restore the old one.
IServiceTestSamples* SetServiceTestSamples(IServiceTestSamples* samples) {
    IServiceTestSamples* previous = g_serviceTestSamples;
    g_serviceTestSamples = samples;
    return previous;
}

IServiceTestSamples* GetServiceTestSamples() {
    return g_serviceTestSamples;
}

CStr GetServiceTestFilter(int variant) {
    return GetScriptSampleFilter(GetScriptVariableTable(variant));
}

void ListServiceTestFiles(int variant) {
    ListServiceTestFileList(ChooseServiceTestFiles(variant, kIdsListServiceTestFiles));
}

void ListServiceTestFileList(const std::vector<CFileSpec>& files) {
    const CReportDest destination;
    if (files.empty())
        return;
    // The title reads as the command's caption, " - " and the folder of the first file; the
    // folders of later files are not looked at.
    CStr title(kIdsListServiceTestFiles);
    title += CStr(u" - ");
    title += files.front().GetFolder();
    ListFilesReport(title, files, destination);
}

void ReportServiceTestFiles(int variant) {
    ReportServiceTestFileList(variant, ChooseServiceTestFiles(variant, kIdsReportServiceTestFiles));
}

// Each file gets a fresh model, which is moved into SendReportToDestination and so cannot be used
// again. A file that is not sent does not stop the loop: the batch collects it, and ShowFailures
// runs once after the last file.
void ReportServiceTestFileList(int variant, const std::vector<CFileSpec>& files) {
    if (files.empty())
        return;
    CReportDest destination;
    if (!ChooseDestinationForSeveral(files, destination))
        return;
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    CBatchOutputs batch;
    for (const CFileSpec& file : files) {
        auto model = std::make_unique<CReportModel>();
        // A file that does not open still gives its (empty) report, so that every chosen file
        // has one.
        if (g_serviceTestSamples)
            g_serviceTestSamples->BuildReport(variant, file, *model);
        if (!SendReportToDestination(frame, std::move(model), batch.DestinationFor(destination, file), file))
            batch.AddNotSent(file);
    }
    batch.ShowFailures();
}

// The variant matters only for service-test files. Report files skip the destination question,
// because each opens in a window of its own through the main frame.
void OpenFilesCommand(int variant, bool openReports) {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (openReports) {
        const FileTypeRecord* shared = FindFileTypeRecord(kReportFilesRecord);
        if (!shared)
            return;
        FileTypeRecord record = *shared;
        record.title = CStr(kIdsOpenReportFiles);
        CFileSelectorInfo* info = SelectorInfo(kReportFolder);
        CFileSelector selector(record, InitialPath(info, CStr(u"*.REP")), info, 0, CStr());
        selector.AddFileType(kReportFileDescriptor);
        if (!selector.Run())
            return;
        // The vector returned by Specs is a temporary that the range-for keeps alive until the
        // loop ends.
        for (const CFileSpec& file : Specs(selector.GetChosenPaths())) {
            if (frame)
                frame->OpenReportFile(file);
        }
        return;
    }
    OpenServiceTestFileList(ChooseServiceTestFiles(variant, kIdsOpenServiceTestFiles));
}

// Unlike ReportServiceTestFileList, this makes no models itself: the sample services get all files
// and the destination in a single call.
void OpenServiceTestFileList(const std::vector<CFileSpec>& files) {
    if (files.empty())
        return;
    CReportDest destination;
    if (!ChooseDestinationForSeveral(files, destination))
        return;
    ISampleServices* samples = GetSampleServices();
    if (!samples)
        return;
    // One file goes to the screen; several go where the options dialog sent them.
    samples->ReportSampleFiles(files, 0, destination);
}
