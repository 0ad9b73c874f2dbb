#pragma once
// What the file commands of the main frame need of the report system, which lives in a higher
// folder: opening a report model in a report frame, the batch exporters by number and the runner
// of file lists. The report system installs one implementation at start-up (tests install
// doubles); without one these commands have nothing to hand their work to.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <functional>
#include <vector>

class IReportServices {
public:
    using TBatchExporter = std::function<bool(const std::vector<CFileSpec>& files)>;

    virtual ~IReportServices() = default;

    // Reads the report file and opens it in a report frame; false (nothing opened) when the read
    // failed.
    virtual bool OpenReportFile(const CFileSpec& file) = 0;
    // The batch exporter of that number; an empty function when there is none.
    virtual TBatchExporter MakeBatchExporter(int number) = 0;
    // Lists the files into the list file under the title.
    virtual bool RunFileList(const std::vector<CFileSpec>& files, const CFileSpec& listFile,
                             const CStr& title) = 0;
};

// Returns the previous implementation; null removes it. Not owned.
IReportServices* SetReportServices(IReportServices* services);
IReportServices* GetReportServices();
