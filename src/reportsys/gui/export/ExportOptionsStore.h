#pragma once
// The export options between runs: the kinds of files a batch holds decide which options make
// sense, and the options with the export destination live in section "private" of the program's
// INI file ("ExportFlags", "ExportType", "ExportCopies", "ExportDest").
#include "core/data/ExportOptions.h"
#include "core/storage/FileSpec.h"

#include <vector>

class CIniFile;
class CReportDest;

// What a list of files holds: a sample file sets all three flags; until the conditions flag is
// set, a method file sets the method and conditions flags and a conditions file the conditions
// flag alone.
struct SExportFileKinds {
    bool sample = false;
    bool method = false;
    bool conditions = false;

    bool operator==(const SExportFileKinds&) const = default;
};

SExportFileKinds ScanExportFileKinds(const std::vector<CFileSpec>& files);

// The copies the INI keys accept: the range the copies field offers.
constexpr int kMinExportCopies = 1;
constexpr int kMaxExportCopies = 10;
// File types below this are stored.
constexpr int kStoredExportTypes = 5;

// Values out of range keep the current ones. The destination comes from the file subsystem's
// export-destination option. Without a file subsystem only the after-load hook runs.
void LoadExportOptions(CExportOptions& options, CReportDest& destination);
// The file subsystem's export-destination option follows the destination in every case.
void SaveExportOptions(CExportOptions& options, const CReportDest& destination);

// The same on a given INI file; the destination's kind is left to the caller.
void ReadExportOptions(const CIniFile& ini, CExportOptions& options, CReportDest& destination);
void WriteExportOptions(CIniFile& ini, CExportOptions& options, const CReportDest& destination);
