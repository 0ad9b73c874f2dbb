/*
 * Gives report tests an isolated environment and a way to run part of a test as another user.
 * CReportHome points the configuration variable into its temporary folder and resets the cached
 * report defaults at both ends of its life. RunAsOtherUser starts a child process with an order in
 * an environment variable, and DropToOtherUser reads that order in the child before giving up
 * root.
 */
#include "ReportTestSupport.h"

#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

#include "platform/runtime/Environment.h"
#include "reportsys/style/CurveDefaults.h"
#include "reportsys/style/FontStyleTable.h"
#include "support/SelfChild.h"

#include <fstream>
#include <iterator>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kConfigVariable = "XDG_CONFIG_HOME";
// The customary id of "nobody".
constexpr uid_t kOtherUser = 65534;
constexpr const char* kOtherUserChildVariable = "HGPORO_REPORT_USER_CHILD";

} // namespace

CReportHome::CReportHome() : m_previousConfig(NPlatform::GetEnvironment(kConfigVariable)) {
    NPlatform::SetEnvironment(kConfigVariable, ConfigHome());
    // The resets follow the change of variable, so defaults loaded from here on are looked up in
    // the new folder.
    ResetFontStyleTable();
    ResetCurveDefaults();
}

CReportHome::~CReportHome() {
    ResetFontStyleTable();
    ResetCurveDefaults();
    // A variable that was not set before is removed again, not left as an empty value.
    if (m_previousConfig)
        NPlatform::SetEnvironment(kConfigVariable, *m_previousConfig);
    else
        NPlatform::UnsetEnvironment(kConfigVariable);
}

bool CanDropToOtherUser() {
    return geteuid() == 0;
}

int RunAsOtherUser(const std::string& childTest, const std::string& order) {
    return RunSelfOnTest(childTest, kOtherUserChildVariable, order);
}

std::optional<std::string> DropToOtherUser() {
    std::optional<std::string> order = SelfChildOrder(kOtherUserChildVariable);
    // The group must change first: once the user id is no longer root, setgid would be refused.
    // Without an order nothing is changed, so the parent process keeps its user.
    if (order && (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0))
        ADD_FAILURE() << "could not become user " << kOtherUser;
    return order;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The model must hold at least one report type, as the front entry is taken without a check.
CReportTableData* FirstTableOf(CReportModel& model) {
    for (const auto& entry : model.GetReportTypes().front()->GetItems()) {
        if (auto* table = dynamic_cast<CReportTableData*>(entry.GetItem()))
            return table;
    }
    return nullptr;
}
