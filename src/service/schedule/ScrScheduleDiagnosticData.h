#pragma once
// A unit's schedule of diagnostic tests, kept as one subset (1615) of the unit's
// "scheddiagtests<serial>.dat": four entries (monthly, weekly, daily, once), each a window of the
// day with the test files to run in it and its prompt, the day of the monthly and of the weekly
// entry, the frequency the editing dialog shows, and a run flag per entry that keeps an entry from
// being offered twice inside one window. It is the unit's IScheduleDiagnostics.
#include "core/storage/CoordSubset.h"
#include "instrument/diag/ScheduleDiagnostics.h"

#include <array>
#include <memory>

class CInstConfigBase;

inline constexpr WORD kScheduleSubsetType = 1615;
// The open mode on its file.
inline constexpr int kScheduleOpenMode = 4;

class CScrScheduleDiagnosticData : public CCoordSubset, public IScheduleDiagnostics {
public:
    enum EScheduleFreq : int { kFreqMonthly = 0, kFreqWeekly = 1, kFreqDaily = 2, kFreqOnce = 3 };
    // The version byte, four entries of 26 bytes without their test files, the 8-byte trailer.
    static constexpr std::size_t kFixedSize = 113;
    static constexpr int kResetPromptTimeout = 15;
    static constexpr int kMaxPromptTimeout = 60;

    // Opened on the file (mode 4) in its cleared state and bound, which reads the schedule when
    // the file holds it; a file that cannot be bound posts status message 1419 with its path.
    CScrScheduleDiagnosticData(Hub* hub, const CFileSpec& file, std::shared_ptr<CInstConfigBase> config);
    ~CScrScheduleDiagnosticData() override = default;

    WORD GetSubsetType() const override { return kScheduleSubsetType; }
    // All four entries reset, frequency and both days 0.
    void Clear() override;
    std::size_t GetSize() const override;
    // The file is committed with the subset, so that the schedule is on disk when this answers.
    bool WriteSubset(CSubsetFile* file) override;

    // IScheduleDiagnostics. An index outside 0..3 reads as an empty entry and changes nothing.
    const SScheduleEntry& GetEntry(int k) const override;
    int GetTestCount(int k) const override;
    bool GetRunFlag(int k) const override;
    void SetRunFlag(int k, bool value) override;
    // A run flag goes once the current local time of day lies outside its entry's window: before
    // the start or after the end, or for a window over midnight after the end and before the start.
    void ClearPassedRunFlags() override;
    void ClearOnceEntry() override;
    bool IsPromptEnabled(int k) const override;
    int GetDayOfMonth() const override { return m_dayOfMonth; }
    int GetDayOfWeek() const override { return m_dayOfWeek; }
    bool WriteToFile() override;
    bool ReadFromFile() override;
    int Edit() override;
    CFileSpec PrepareTestCopy(const CFileSpec& test, int& runningNumber, const CStr& serial) override;
    CStr GetTestDescription(const CFileSpec& test) const override;
    using CCoordSubset::ReadFromFile;
    using CCoordSubset::WriteToFile;

    // True when no entry has a test file.
    bool IsEmpty() const;
    // Entry k as a reset entry has it: both times local 1971-01-01 00:00:00, no tests, no prompt,
    // time-out 15; its run flag cleared.
    void ResetEntry(int k);
    // The folder of the copies of the current frequency's tests, with its trailing separator;
    // empty for a frequency that has none.
    CStr GetTestFilePath() const;

    // What the editing dialog changes.
    SScheduleEntry& EditEntry(int k);
    int& Frequency() { return m_frequency; }
    int GetFrequency() const { return m_frequency; }
    void SetDayOfWeek(int day) { m_dayOfWeek = static_cast<WORD>(day); }
    void SetDayOfMonth(int day) { m_dayOfMonth = static_cast<WORD>(day); }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_config; }
    // The service-test variant of the unit's tests.
    int GetVariant() const { return m_variant; }

    // The local time 1971-01-01 00:00:00 of the reset entry; std::invalid_argument when the C
    // library cannot make it.
    static std::time_t ResetTime();

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    static bool IsEntry(int k) { return k >= 0 && k < kEntries; }

    std::shared_ptr<CInstConfigBase> m_config;
    int m_variant = 0;
    std::array<SScheduleEntry, kEntries> m_entries;
    int m_frequency = kFreqMonthly;
    WORD m_dayOfWeek = 0;
    WORD m_dayOfMonth = 0;
    std::array<short, kEntries> m_runFlags{};
};

// A unit's schedule as the unit starts with it: on the configuration's schedule file, read from it
// when the file exists and written there otherwise (which makes the file), with the frequency
// folders made. None without a configuration or a schedule file name.
std::unique_ptr<CScrScheduleDiagnosticData> OpenUnitSchedule(const std::shared_ptr<CInstConfigBase>& config);
