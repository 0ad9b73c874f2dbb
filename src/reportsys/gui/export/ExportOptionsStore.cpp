#include "reportsys/gui/export/ExportOptionsStore.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/IniFile.h"
#include "reportsys/output/ReportDest.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const WCHAR* kFlagsKey = u"ExportFlags";
constexpr const WCHAR* kTypeKey = u"ExportType";
constexpr const WCHAR* kCopiesKey = u"ExportCopies";
constexpr const WCHAR* kDestKey = u"ExportDest";
// Destinations above this are not written.
constexpr WORD kLastStoredDestination = 3;

bool HasExtension(const CFileSpec& spec, const WCHAR* extension) {
    return spec.GetExtensionNoDot().CompareNoCase(extension) == 0;
}

CStr Decimal(unsigned long value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

// The packed flags may use all 32 bits, more than a signed integer read holds.
DWORD ReadFlags(const CIniFile& ini, DWORD current) {
    CStr text;
    ini.GetString(INI_PRIVATE, CStr(kFlagsKey), text, 32, Decimal(current));
    const std::string narrow = text.GetNarrow();
    char* end = nullptr;
    const unsigned long long value = std::strtoull(narrow.c_str(), &end, 10);
    if (end == narrow.c_str() || value > 0xFFFFFFFFull)
        return current;
    return static_cast<DWORD>(value);
}

} // namespace

SExportFileKinds ScanExportFileKinds(const std::vector<CFileSpec>& files) {
    SExportFileKinds kinds;
    for (const CFileSpec& spec : files) {
        if (HasExtension(spec, u"SMP")) {
            kinds = {true, true, true};
            break;
        }
        if (kinds.conditions)
            continue;
        if (HasExtension(spec, u"MTH")) {
            kinds.method = true;
            kinds.conditions = true;
        } else if (HasExtension(spec, u"ANC")) {
            kinds.conditions = true;
        }
    }
    return kinds;
}

void ReadExportOptions(const CIniFile& ini, CExportOptions& options, CReportDest& destination) {
    options.Unpack(ReadFlags(ini, options.Pack()));
    int type = destination.GetFileType();
    ini.GetInt(INI_PRIVATE, CStr(kTypeKey), type, type);
    if (type >= 0 && type < kStoredExportTypes)
        destination.SetFileType(static_cast<WORD>(type));
    int copies = destination.GetCopies();
    ini.GetInt(INI_PRIVATE, CStr(kCopiesKey), copies, copies);
    if (copies >= kMinExportCopies && copies <= kMaxExportCopies)
        destination.SetCopies(static_cast<WORD>(copies));
}

void WriteExportOptions(CIniFile& ini, CExportOptions& options, const CReportDest& destination) {
    options.BeforeStore();
    ini.WriteString(INI_PRIVATE, CStr(kFlagsKey), Decimal(options.Pack()));
    if (destination.GetDestination() <= kLastStoredDestination)
        ini.WriteInt(INI_PRIVATE, CStr(kDestKey), destination.GetDestination());
    if (destination.GetFileType() < kStoredExportTypes)
        ini.WriteInt(INI_PRIVATE, CStr(kTypeKey), destination.GetFileType());
    const int copies = destination.GetCopies();
    if (copies >= kMinExportCopies && copies <= kMaxExportCopies)
        ini.WriteInt(INI_PRIVATE, CStr(kCopiesKey), copies);
}

void LoadExportOptions(CExportOptions& options, CReportDest& destination) {
    if (CFileSubsystem* files = GetFileSubsystem()) {
        destination.SetDestination(files->GetExportDest());
        ReadExportOptions(files->GetIni(), options, destination);
    }
    options.AfterLoad();
}

void SaveExportOptions(CExportOptions& options, const CReportDest& destination) {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files) {
        options.BeforeStore();
        return;
    }
    files->SetExportDest(destination.GetDestination());
    WriteExportOptions(files->GetIni(), options, destination);
}
