#pragma once
// What a unit needs of its scheduled-diagnostics definition and of the controller that runs the
// scheduled tests. The service-test subsystem provides both; until then a unit has no schedule.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <ctime>
#include <vector>

// One entry of the definition: a window of the day (only the local time of day of the two times
// counts), the test files to run in it, whether the run asks before a test that needs
// confirmation (not 0: it asks) and how many minutes that question waits.
struct SScheduleEntry {
    std::time_t start = 0;
    std::time_t end = 0;
    std::vector<CFileSpec> tests;
    int prompt = 0;
    int promptTimeout = 0;
};

class IScheduleDiagnostics {
public:
    enum EEntry { kMonthly = 0, kWeekly = 1, kDaily = 2, kOnce = 3, kEntries = 4 };

    virtual ~IScheduleDiagnostics() = default;

    virtual const SScheduleEntry& GetEntry(int k) const = 0;
    virtual int GetTestCount(int k) const = 0;
    // Set once an entry was offered inside its window, so that it is not offered twice there.
    virtual bool GetRunFlag(int k) const = 0;
    virtual void SetRunFlag(int k, bool value) = 0;
    virtual void ClearPassedRunFlags() = 0;
    virtual void ClearOnceEntry() = 0;
    virtual bool IsPromptEnabled(int k) const = 0;
    // 0-based day of the month of the monthly entry; day of the week of the weekly entry,
    // 0 = Sunday.
    virtual int GetDayOfMonth() const = 0;
    virtual int GetDayOfWeek() const = 0;
    virtual bool WriteToFile() = 0;
    // The test loaded and saved under a new unique name in the schedule's test folder, made from
    // the serial number and the running number (which it advances); an empty spec on failure.
    virtual CFileSpec PrepareTestCopy(const CFileSpec& test, int& runningNumber, const CStr& serial) = 0;
    // What the catalogue says the test file is.
    virtual CStr GetTestDescription(const CFileSpec& test) const = 0;
    // The unit menu's schedule command: the definition read again from its file (dropping what
    // was not written), and the editing dialog, modal, 1 when confirmed and 0 when cancelled. A
    // schedule that cannot be edited answers false and 0.
    virtual bool ReadFromFile() { return false; }
    virtual int Edit() { return 0; }
};

// The scheduled-diagnostics controller and its wizard.
class ISchedDiagRunner {
public:
    virtual ~ISchedDiagRunner() = default;
    virtual void SetTestFiles(const std::vector<CFileSpec>& files) = 0;
    virtual void SetPromptEnabled(bool enabled) = 0;
    virtual void SetPromptTimeout(int minutes) = 0;
    // Opens the controller's window or brings it to the top.
    virtual void ShowWindow() = 0;
};
