/*
 * Each double installs itself in its constructor and keeps the service it replaced, which its
 * destructor puts back. It therefore has to live as long as the commands under test run, and
 * doubles of the same kind must go in the reverse order of their creation. A test sets the answer
 * fields before a command and reads the recording vectors after it; calls are appended in order
 * and are not cleared between commands.
 */
#pragma once
// Doubles of the sample and report services that the higher folders install in the running
// program: they note what the file commands ask and answer from fields the test sets.
#include "app/ReportServices.h"
#include "app/SampleServices.h"
#include "core/storage/CoordSubset.h"

#include <map>
#include <set>
#include <vector>

class CSampleServicesDouble : public ISampleServices {
public:
    CSampleServicesDouble() : m_previous(SetSampleServices(this)) {}
    ~CSampleServicesDouble() override { SetSampleServices(m_previous); }
    // A copy would put the previous service back a second time when destroyed, while the installed
    // address would still be that of the first object.
    CSampleServicesDouble(const CSampleServicesDouble&) = delete;
    CSampleServicesDouble& operator=(const CSampleServicesDouble&) = delete;

    bool IsSample(const CCoordSubset& document) const override {
        // The set starts empty, so no document counts as a sample until the test adds its type.
        return sampleTypes.contains(document.GetSubsetType());
    }
    CStr GetNextFreeSampleName(WORD type, const CStr& folder) override {
        namesAsked.emplace_back(type, folder);
        // Gives the same name for each request until the test changes it; the name is not
        // advanced.
        return nextName;
    }
    bool TakeNextIdentifier(WORD type, CCoordSubset& sample) override {
        // Keeps the address of the sample, not a copy, as the other lists of samples do. It can be
        // compared later, but following it is valid only while that document still exists.
        identifiersTaken.emplace_back(type, &sample);
        return true;
    }
    void RefreshIdentifierSequence(CCoordSubset& defaultSample) override {
        sequences.push_back(&defaultSample);
    }
    void RefreshInformationFields(CCoordSubset& sample) override { refreshed.push_back(&sample); }
    int GetSampleStatus(const CCoordSubset&) const override { return status; }
    bool HasReadFailed(const CCoordSubset& document) const override {
        // Looked up by path, so the test can name a failing file before any document has been made
        // for it.
        return failedReads.contains(document.GetFileSpec().GetPath());
    }
    void PrepareForNewFile(CCoordSubset& sample) override { prepared.push_back(&sample); }
    SSampleImportResult Import(CCoordSubset&, const CFileSpec& source) override {
        // Only the source is noted; the sample that receives the import is left unchanged.
        imported.push_back(source.GetPath());
        return importResult;
    }
    // One entry per file, as the sample documents report them in order.
    bool ReportSampleFiles(const std::vector<CFileSpec>& files, DWORD flags,
                           const CReportDest& destination) override {
        for (const CFileSpec& file : files)
            reports.push_back({file.GetPath(), flags, files.size() == 1, destination});
        return true;
    }
    void SetWrittenSampleHandler(TWrittenSampleHandler handler) override {
        // Kept so that a test can call it and play the part of the service announcing a written
        // sample.
        writtenHandler = std::move(handler);
    }

    struct SReport {
        CStr path;
        DWORD flags;
        bool single;
        CReportDest destination;
    };

    std::set<WORD> sampleTypes;
    CStr nextName;
    int status = 0;
    std::set<CStr> failedReads;
    SSampleImportResult importResult{1, CStr()};
    std::vector<std::pair<WORD, CStr>> namesAsked;
    std::vector<std::pair<WORD, CCoordSubset*>> identifiersTaken;
    std::vector<CCoordSubset*> refreshed;
    std::vector<CCoordSubset*> sequences;
    std::vector<CCoordSubset*> prepared;
    std::vector<CStr> imported;
    std::vector<SReport> reports;
    TWrittenSampleHandler writtenHandler;

private:
    // Not owned; it is only handed back on destruction.
    ISampleServices* m_previous;
};

class CReportServicesDouble : public IReportServices {
public:
    CReportServicesDouble() : m_previous(SetReportServices(this)) {}
    ~CReportServicesDouble() override { SetReportServices(m_previous); }
    CReportServicesDouble(const CReportServicesDouble&) = delete;
    CReportServicesDouble& operator=(const CReportServicesDouble&) = delete;

    bool OpenReportFile(const CFileSpec& file) override {
        openedReports.push_back(file.GetPath());
        return openResult;
    }
    // Each exporter notes its number and the files it got, and answers exportResult.
    TBatchExporter MakeBatchExporter(int number) override {
        // An unknown number gets an empty function, which the caller can test for before using it.
        if (!knownExporters.contains(number))
            return {};
        // The exporter captures this double, so it must not be called once the double is gone.
        return [this, number](const std::vector<CFileSpec>& files, CReportDest& destination,
                              CExportOptions& options) {
            exports.emplace_back(number, files);
            exportDestinations.push_back(&destination);
            // The options are copied as they are at the call, while the destination above is kept
            // only as an address.
            exportOptions.push_back(options);
            return exportResult;
        };
    }
    bool RunFileList(const std::vector<CFileSpec>& files, const CReportDest& destination,
                     const CStr& title) override {
        lists.push_back({files, destination, title});
        return true;
    }
    // The three unit commands share one list, so their order among each other can be checked;
    // openReports stays false where the command has no such argument.
    void ListServiceTestFiles(int variant) override { unitCommands.push_back({0, variant, false}); }
    void ReportServiceTestFiles(int variant) override { unitCommands.push_back({1, variant, false}); }
    void OpenFilesCommand(int variant, bool openReports) override {
        unitCommands.push_back({2, variant, openReports});
    }

    struct SList {
        std::vector<CFileSpec> files;
        CReportDest destination;
        CStr title;
    };
    // 0 list, 1 report, 2 open.
    struct SUnitCommand {
        int command;
        int variant;
        bool openReports;
        // Lets a test compare the whole list with the expected commands at once.
        bool operator==(const SUnitCommand&) const = default;
    };

    std::set<int> knownExporters{19102};
    bool openResult = true;
    bool exportResult = true;
    std::vector<CStr> openedReports;
    std::vector<std::pair<int, std::vector<CFileSpec>>> exports;
    std::vector<SList> lists;
    // Grows in step with exports and exportOptions, so the same index in all three belongs to one
    // exporter call.
    std::vector<CReportDest*> exportDestinations;
    std::vector<CExportOptions> exportOptions;
    std::vector<SUnitCommand> unitCommands;

private:
    IReportServices* m_previous;
};
