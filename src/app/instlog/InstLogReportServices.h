#pragma once
// What the log window needs of the report system, which lives in a higher folder: the report
// destination the window keeps with its settings (and its editor on the report dialog), and the
// builder that turns the log's text columns into a report and sends it. The report system
// installs one implementation at start-up (tests install doubles); without one the window keeps
// no destination and offers no report.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <memory>
#include <vector>

class CDataContainer;
class CMMBaseView;
class CSubEditor;

namespace NInstLog {

class IReportDestination {
public:
    static constexpr int kScreen = 0;
    static constexpr int kPrinter = 1;
    static constexpr int kFile = 2;

    virtual ~IReportDestination() = default;
    // The stored record, read and written as part of the window's settings.
    virtual CDataContainer& GetRecord() = 0;
    virtual std::unique_ptr<IReportDestination> Clone() const = 0;
    // Takes the other destination's whole record (one made by the same services).
    virtual void CopyFrom(const IReportDestination& other) = 0;
    virtual void SetFileSpec(const CFileSpec& spec) = 0;
    // kScreen, kPrinter or kFile.
    virtual int GetKind() const = 0;
    // Puts the destination's editor on the form, editing this destination in place; null when
    // there is none. The form owns it.
    virtual CSubEditor* CreateSubEditor(CMMBaseView* form) = 0;
};

// The five text columns of the log report, one row per entry, newest first.
struct SLogReportColumns {
    std::vector<CStr> date;
    std::vector<CStr> time;
    std::vector<CStr> category;
    std::vector<CStr> number;
    std::vector<CStr> text;
    // The number column is shown.
    bool numberColumn = false;
};

class ILogReportServices {
public:
    virtual ~ILogReportServices() = default;
    // A destination for the screen, naming no file.
    virtual std::unique_ptr<IReportDestination> MakeDestination() = 0;
    // Builds the report of the columns (named with string 2260) and sends it to the destination;
    // whether it was shown, printed or written.
    virtual bool RunTextColumnReport(const SLogReportColumns& columns, const CFileSpec& source,
                                     const IReportDestination& destination, const CStr& serial, int unit) = 0;
};

// Returns the previous implementation; null removes it. Not owned.
ILogReportServices* SetLogReportServices(ILogReportServices* services);
ILogReportServices* GetLogReportServices();

} // namespace NInstLog
