#pragma once
// The report system's side of the application's report services: report files open in a report
// frame, and finished reports of the sample documents go through SendReportToDestination.
#include "app/ReportServices.h"

#include <functional>
#include <memory>

class CMainFrameBase;
class CReportModel;

class CReportServicesImpl : public IReportServices {
public:
    // host: the main frame the report frames open in (not owned); null: the running program's main
    // frame at the time a report opens.
    explicit CReportServicesImpl(CMainFrameBase* host) : m_host(host) {}

    // Opens the report on the screen with the file as its report path; a file that cannot be read
    // opens nothing and the user is told.
    bool OpenReportFile(const CFileSpec& file) override;
    // The sample documents' batch export (number 19102) with the export-options dialog; an empty
    // function for any other number.
    TBatchExporter MakeBatchExporter(int number) override;
    bool RunFileList(const std::vector<CFileSpec>& files, const CReportDest& destination,
                     const CStr& title) override;
    void ListServiceTestFiles(int variant) override;
    void ReportServiceTestFiles(int variant) override;
    void OpenFilesCommand(int variant, bool openReports) override;

    static constexpr int kSampleExporter = 19102;

private:
    CMainFrameBase* m_host;
};

// What the sample documents hand a finished report to (their report sender): the report goes to the
// destination through SendDocumentReport, whose answer it gives; on the screen a newer report of a
// sample takes the place of the one already open on it.
using TReportSender = std::function<bool(std::unique_ptr<CReportModel> model, const CReportDest& destination,
                                         const CFileSpec& source)>;
TReportSender MakeSampleReportSender(CMainFrameBase* host);
