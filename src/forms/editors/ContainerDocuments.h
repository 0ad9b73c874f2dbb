#pragma once
// What an editor container needs to know of the document kinds that live in higher folders: sample
// documents (which offer the page chooser and the Report button), user-defined report types, and
// how a document's report is produced. The subsystems that own those kinds install one
// implementation at start-up; without one, no document is a sample or a report type, so containers
// show the restricted editor set without chooser and Report button.
#include "core/storage/FileSpec.h"

class CCoordSubset;

class IContainerDocuments {
public:
    virtual ~IContainerDocuments() = default;
    virtual bool IsSampleDocument(const CCoordSubset& data) const = 0;
    virtual bool IsUserReportType(const CCoordSubset& data) const = 0;
    // The sample's own answer: it has data to report.
    virtual bool HasReportPages(const CCoordSubset& data) const = 0;
    // Exports every sub-report of a user-defined report type to its own file.
    virtual void ExportUserReports(CCoordSubset& data) = 0;
    // Opens the file as a sample document and sends its report to the screen.
    virtual void ReportToScreen(const CFileSpec& file) = 0;
};

// Returns the previous implementation; null removes it. Not owned.
IContainerDocuments* SetContainerDocuments(IContainerDocuments* documents);
IContainerDocuments* GetContainerDocuments();
