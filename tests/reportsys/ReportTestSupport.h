#pragma once
// A fresh program folder and a fresh per-user configuration folder for one test, with the
// process-wide report defaults (styles and curve defaults) back at their built-in values and the
// files untried, as in a new process.
#include "core/text/Str.h"
#include "support/TempHome.h"

#include <filesystem>
#include <optional>
#include <string>

class CReportHome {
public:
    CReportHome();
    ~CReportHome();
    CReportHome(const CReportHome&) = delete;
    CReportHome& operator=(const CReportHome&) = delete;

    // The program folder.
    const std::string& Path() const { return m_home.Path(); }
    // The folder XDG_CONFIG_HOME names (not created).
    std::string ConfigHome() const { return m_home.Path() + "/config"; }
    // Where the per-user copies go.
    std::string UserFolder() const { return ConfigHome() + "/hgporo"; }

private:
    CTempHome m_home;
    std::optional<std::string> m_previousConfig;
};

// Whether permissions can be tested by dropping to another user (only root can).
bool CanDropToOtherUser();
// Runs the child test (a disabled test of this program that calls DropToOtherUser first and
// EndSelfChild last) in a new process with the order in HGPORO_REPORT_USER_CHILD; 0 when it passed.
int RunAsOtherUser(const std::string& childTest, const std::string& order);
// The child's side: its order, once it is another user; empty when this process is no such child.
std::optional<std::string> DropToOtherUser();

// The text as the program's string takes a UTF-8 one by assignment.
inline CStr CStrFromUtf8(const std::string& text) {
    CStr out;
    out = text;
    return out;
}

class CReportModel;
class CReportTableData;

// The first table of the model's first report type; null without one.
CReportTableData* FirstTableOf(CReportModel& model);

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
