#pragma once
// What the file commands of the main frame need of the report system, which lives in a higher
// folder: opening a report model in a report frame, the batch exporters by number and the runner
// of file lists. The report system installs one implementation at start-up (tests install
// doubles); without one these commands have nothing to hand their work to.
#include "core/data/ExportOptions.h"
#include "core/data/ReportDest.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <functional>
#include <vector>

class IReportServices {
public:
    // The files of one program, the destination and options all of an export share; false when
    // the user stopped the export.
    using TBatchExporter = std::function<bool(const std::vector<CFileSpec>& files, CReportDest& destination,
                                              CExportOptions& options)>;

    virtual ~IReportServices() = default;

    // Reads the report file and opens it in a report frame; false (nothing opened) when the read
    // failed.
    virtual bool OpenReportFile(const CFileSpec& file) = 0;
    // The batch exporter of that number; an empty function when there is none.
    virtual TBatchExporter MakeBatchExporter(int number) = 0;
    // Lists the files under the title to the destination chosen in the selector.
    virtual bool RunFileList(const std::vector<CFileSpec>& files, const CReportDest& destination,
                             const CStr& title) = 0;
    // The unit menus' commands on the service-test files of an instrument variant: a file list, one
    // report per file, and the opening of report files (openReports) or of sample files with their
    // reports.
    virtual void ListServiceTestFiles(int variant) = 0;
    virtual void ReportServiceTestFiles(int variant) = 0;
    virtual void OpenFilesCommand(int variant, bool openReports) = 0;
};

// Returns the previous implementation; null removes it. Not owned.
IReportServices* SetReportServices(IReportServices* services);
IReportServices* GetReportServices();
