#pragma once
// What the file commands of the main frame need of the sample documents, which live in a higher
// folder: the sample documents install one implementation at start-up (tests install doubles).
// Without one no document counts as a sample, and the commands treat every document alike.
#include "core/data/ReportDest.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <functional>
#include <vector>

class CCoordSubset;

// The outcome of importing one file pair as a sample.
struct SSampleImportResult {
    int code = 0; // 0 failed
    CStr reason;  // why, when it failed
};

class ISampleServices {
public:
    using TWrittenSampleHandler = std::function<void(const CFileSpec& file)>;

    virtual ~ISampleServices() = default;

    virtual bool IsSample(const CCoordSubset& document) const = 0;
    // The next free file name (without folder) that the type's default sample proposes in the
    // folder; empty when the type has no default sample.
    virtual CStr GetNextFreeSampleName(WORD type, const CStr& folder) = 0;
    // Whether a file name (without folder) is taken in the folder, as a look at the folder found it.
    using TTakenName = std::function<bool(const CStr& fileName)>;
    // As GetNextFreeSampleName, with taken saying which names the folder holds in place of a look
    // at each file: the caller read the folder on a thread of its own, which a share that does not
    // answer may hold without holding the caller.
    virtual CStr GetNextFreeSampleNameAmong(WORD type, const CStr& folder, const TTakenName& /*taken*/) {
        return GetNextFreeSampleName(type, folder);
    }
    // The type's default sample advances its identifier sequence and saves itself; the new
    // sample takes its identifier from it. False when that failed (a skipped number is harmless).
    virtual bool TakeNextIdentifier(WORD type, CCoordSubset& sample) = 0;
    // A default sample takes its identifier sequence from its own data again.
    virtual void RefreshIdentifierSequence(CCoordSubset& defaultSample) = 0;
    // The sample refreshes its information fields from its identifier sequence.
    virtual void RefreshInformationFields(CCoordSubset& sample) = 0;
    // The sample's status (0 for other documents).
    virtual int GetSampleStatus(const CCoordSubset& sample) const = 0;
    // The document could not read its file: it must never be written over.
    virtual bool HasReadFailed(const CCoordSubset& document) const = 0;
    // A sample opened on a new file is prepared for it; the window's display state is limited.
    virtual void PrepareForNewFile(CCoordSubset& sample) = 0;
    // Imports a source file into the target document.
    virtual SSampleImportResult Import(CCoordSubset& target, const CFileSpec& source) = 0;
    // Sends the report of each sample file, in order, to the destination chosen for them (the
    // screen, the printer with its copies, or a file of the chosen type in the chosen folder), with
    // the report flags. One file alone is reported as the user asked for it; several are reported as
    // one batch: a file output is named after its source (numbered when the batch already wrote that
    // name), and the files that could not be reported are named in one message at the end while the
    // others are still reported. False when a file was not reported.
    virtual bool ReportSampleFiles(const std::vector<CFileSpec>& files, DWORD flags,
                                   const CReportDest& destination) = 0;
    // Samples written by the instrument side are announced to the handler (null removes it).
    virtual void SetWrittenSampleHandler(TWrittenSampleHandler handler) = 0;
};

// Returns the previous implementation; null removes it. Not owned.
ISampleServices* SetSampleServices(ISampleServices* services);
ISampleServices* GetSampleServices();
