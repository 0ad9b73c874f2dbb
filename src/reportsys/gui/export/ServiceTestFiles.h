#pragma once
// The unit menus' file commands: list service-test files, report them one by one, and open report
// files or service-test files with their reports. The service-test sample belongs to the service
// tests, which sit above the report system: they register how a file of a variant opens and builds
// its report (IServiceTestSamples); without a registration a file gives its empty report.
#include "core/text/Str.h"

#include <vector>

class CFileSpec;
class CReportModel;

class IServiceTestSamples {
public:
    virtual ~IServiceTestSamples() = default;
    // Opens the file as a service-test sample of the variant for reading and builds its report
    // into the model; false (model untouched) when it did not open.
    virtual bool BuildReport(int variant, const CFileSpec& file, CReportModel& model) = 0;
};

// Returns the previous registration; null removes it. Not owned.
IServiceTestSamples* SetServiceTestSamples(IServiceTestSamples* samples);
IServiceTestSamples* GetServiceTestSamples();

// The filter of the variant's service-test files ("*.SVT", "*.SVT-067").
CStr GetServiceTestFilter(int variant);

// A file list of the chosen service-test files to the screen, titled with the folder.
void ListServiceTestFiles(int variant);
// The work of the two commands once the files are chosen (none: nothing happens).
void ListServiceTestFileList(const std::vector<CFileSpec>& files);
void ReportServiceTestFileList(int variant, const std::vector<CFileSpec>& files);
// The chosen files' reports through the sample documents: one file to the screen, several to the
// destination of the options dialog (Cancel reports nothing).
void OpenServiceTestFileList(const std::vector<CFileSpec>& files);
// One report per chosen file; with several files the options dialog picks the destination first
// (Cancel reports nothing).
void ReportServiceTestFiles(int variant);
// openReports: the chosen report files open in report frames. Otherwise the chosen service-test
// files are opened as samples and reported (with several files after the options dialog, whose
// Cancel reports nothing).
void OpenFilesCommand(int variant, bool openReports);
