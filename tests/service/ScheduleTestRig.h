#pragma once
// The pieces the schedule tests share: a unit configuration (serial "DEM1") over a fresh program
// folder with the file subsystem's folder records, the service-test documents registered, the fake
// clock, local times made as the dialog makes them, and a time zone set for one scope.
#include "ServiceHome.h"
#include "tests/core/CatalogueTestSupport.h"

#include "core/catalogue/FileSubsystem.h"
#include "instrument/InstConfigT410.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrSample.h"
#include "service/schedule/ScrScheduleDiagnosticData.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace NScheduleTest {

using NCatalogueTest::Text;

// The local time of a calendar date and time of day, daylight saving left to the C library.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A time zone (a POSIX TZ text) for one scope; the one before comes back after it.
class CScopedTimeZone {
public:
    explicit CScopedTimeZone(const char* zone) {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CScopedTimeZone() {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_before;
};

class CScheduleRig : public NCatalogueTest::CCatalogueTest {
protected:
    CScheduleRig() {
        NPlatform::PumpMessages();
        // The program lists the documents of its own family, as its start-up sets it.
        catalogue.SetIncludeList({CAppNameEntry(0, Text("T410"), 4)});
        NServiceTest::PrepareServiceHome(home.Path(), files, config);
    }
    ~CScheduleRig() override { NPlatform::PumpMessages(); }

    const CFileSpec& ScheduleFile() const { return config->GetSchedDiagFileSpec(); }
    std::unique_ptr<CScrScheduleDiagnosticData> MakeSchedule() {
        return std::make_unique<CScrScheduleDiagnosticData>(&catalogue, ScheduleFile(), config);
    }
    // The folder of a folder record of the file subsystem, made on disk.
    std::string FolderOf(int entry) const {
        CFileSpec spec;
        spec.SetFolder(files->FindSelectorInfo(entry).GetFolder());
        std::string folder = spec.GetLocalFolder();
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::filesystem::create_directories(folder);
        return folder;
    }
    // A demonstration template written into the template folder (entry 5).
    CFileSpec InstallTemplate(const std::string& name) {
        const CFileSpec spec = NCatalogueTest::SpecOf(FolderOf(5) + "/" + name);
        const bool written = name == "ConfirmedCheck.SVT" ? WriteConfirmedCheck(catalogue, spec.GetPath())
                                                          : WriteQuickCheck(catalogue, spec.GetPath());
        EXPECT_TRUE(written) << name;
        return spec;
    }

    NPlatform::CFakeClock clock{20'000};
    NPlatform::CScopedClock scopedClock{clock};
    std::unique_ptr<CFileSubsystem> files;
    std::shared_ptr<CInstConfigT410> config;
};

} // namespace NScheduleTest
