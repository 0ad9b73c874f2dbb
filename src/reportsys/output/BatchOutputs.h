#pragma once
// The reports of one batch sent to one destination: the batch export, the reports of many sample
// files and the unit menus' reports of many files. No output of a batch overwrites another's: a file
// target the batch already wrote (two sources of one name from different folders, or a name without
// "*") goes to the next numbered name (name_2, name_3, ...). Files that could not be opened and
// outputs that failed are gathered and named, each with its reason, in one message at the end.
// The report a run's end sends to a file of a fixed name asks before it goes over an earlier one; a
// service test's asks whatever the name.
#include "core/data/ReportDest.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <set>
#include <vector>

class CBatchOutputs {
public:
    // Message 3440 heads the closing message; 3441 names a file that could not be opened, 3442 an
    // output that could not be sent.
    static constexpr UINT kIdsBatchFailures = 3440;
    static constexpr UINT kIdsNotOpened = 3441;
    static constexpr UINT kIdsNotSent = 3442;

    // Where the source's report goes: the destination itself for the screen and the printer; for a
    // file, the destination with the file this report writes, numbered when the batch already
    // wrote it.
    CReportDest DestinationFor(const CReportDest& destination, const CFileSpec& source);

    // One line of the closing message: the reason as it stands.
    void AddFailure(const CStr& line);
    void AddNotOpened(const CFileSpec& file);
    void AddNotSent(const CFileSpec& file);
    const std::vector<CStr>& GetFailures() const { return m_failures; }

    // The closing message naming every failure; nothing when there was none.
    void ShowFailures() const;

private:
    std::set<CStr> m_written;
    std::vector<CStr> m_failures;
};

// The file a file destination writes for the source, as the report output names it: the part of the
// name before "*" followed by the source's name, with the type's extension.
CFileSpec GetBatchOutputFile(const CReportDest& destination, const CFileSpec& source);

// The question before a report goes over a file (1520, the save dialog's), and what is said when the
// file is kept: the report went to another name.
constexpr UINT kIdsReplaceReportFile = 1520;
constexpr UINT kIdsEarlierReportKept = 3444;
// How many numbered names beside a kept report are tried.
constexpr int kMaxNumberedReports = 10000;

// Where the report of source that a run's end sends goes. A file destination of a fixed name (no
// "*") names the same file for every document and every run: when that file exists, the operator
// is asked whether the report replaces it. No, or nobody there to answer, keeps the file, and the
// report goes to the first free numbered name beside it (name_2, name_3, ...), which a notice and
// the application log name; should none be free, the report shows on the screen instead. Other
// destinations, and a file of a document's own name ("*"), are the destination as it is. The
// question turns the program's loop: the caller's objects may go before this returns.
CReportDest KeepEarlierReportFile(CReportDest destination, const CFileSpec& source);
// The same for the report of a run whose document keeps no earlier run (a service test: a repeat
// clears its recorded data), so that an earlier report is the only record of that run: a file of
// the document's own name ("*") is asked about too, and kept the same way.
CReportDest KeepEveryEarlierReportFile(CReportDest destination, const CFileSpec& source);
