// The demonstration tests.

#include "service/demo/ServiceDemo.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/storage/FileSpec.h"
#include "link/ScrRecBlockSet.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptHistogram.h"
#include "service/report/ScrRptTable.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptLog.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/summary/ScrRptSummary.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

// Variable ids, which index the step family's name and unit tables: 1 is recorded in psia, 3 in
// microns of mercury, 7 in degrees Celsius.
constexpr int kLpPressure = 1;
constexpr int kVacuum = 3;
constexpr int kTemperature = 7;
constexpr std::time_t kExampleStart = 1767254400; // 2026-01-01 08:00 UTC
// At one record per second these span ten minutes; the last one, index 599, is stamped 599000 ms.
constexpr UINT kExampleRecords = 600;

// Both recordings of the check script select these same three variables, so ReadingsBlock can use
// one record layout for either.
void SelectCheckVariables(CScrAnlRecordData& data, const CStr& name) {
    data.SetName(name);
    for (int position : {kLpPressure, kVacuum, kTemperature})
        data.Select(position, true);
}

// Everything that differs between the demonstration tests. MakeTest copies the texts and numbers
// into the document, passes waitSeconds to the script and drift to the summary.
struct SDemo {
    const char16_t* title;
    const char16_t* prefix;
    const char16_t* note;
    WORD confirmation;
    WORD testValue;
    double waitSeconds;
    // The summary also judges the temperature's drift per hour.
    bool drift = false;
};

constexpr SDemo kQuickCheck{
    u"Quick check", u"QC", u"Records LP pressure, vacuum and temperature for 30 s.", 0, 60, 30};
constexpr SDemo kConfirmedCheck{
    u"Confirmed check", u"CC", u"Records LP pressure, vacuum and temperature for 10 s.", 1, 10, 10};

// The temperature's mean, deviation and extremes, the mean and the extremes held within 19 to 21.
std::unique_ptr<CScrRpt1DStat> MakeTemperatureStatistics(WORD temperature) {
    auto statistics = std::make_unique<CScrRpt1DStat>(0);
    statistics->GetChoice().variable = temperature;
    for (int i :
         {CScrRpt1DStat::MEAN, CScrRpt1DStat::STD_DEV, CScrRpt1DStat::MINIMUM, CScrRpt1DStat::MAXIMUM})
        statistics->GetEntry(i).selected = 1;
    // The deviation is selected above but gets no limits, since 19 to 21 is a range of
    // temperatures, not of spreads. The example's data pass: they run from 20.0 to 20.599 with a
    // mean of about 20.3.
    for (int i : {CScrRpt1DStat::MEAN, CScrRpt1DStat::MINIMUM, CScrRpt1DStat::MAXIMUM}) {
        SScrStatEntry& entry = statistics->GetEntry(i);
        entry.on[SScrStatEntry::FIRST_LOWER] = 1;
        entry.limit[SScrStatEntry::FIRST_LOWER] = 19;
        entry.on[SScrStatEntry::FIRST_UPPER] = 1;
        entry.limit[SScrStatEntry::FIRST_UPPER] = 21;
    }
    // The mean with one decimal more than the temperature's own format.
    statistics->GetEntry(CScrRpt1DStat::MEAN).decimals = CStr(u"4");
    return statistics;
}

// The temperature's line against the minutes since the first record, judged against nothing.
std::unique_ptr<CScrRpt2DStat> MakeTemperatureTrend(WORD temperature) {
    auto trend = std::make_unique<CScrRpt2DStat>(0);
    // Elapsed time counts in minutes, so the example's rise of 0.001 degrees per second appears as
    // a slope of 0.06.
    trend->GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
    trend->GetPair().yVariable = temperature;
    for (int n : {0, 1, 3})
        trend->GetEntry(n).selected = 1;
    return trend;
}

// The data section of the quick check's "Readings": the three variables over time, the
// temperature's spread, statistics and trend, and the last records.
std::unique_ptr<CScrRptData> MakeReadingsSection() {
    // These repeat the file's ids as WORD; kVacuum and kTemperature hide the int constants of the
    // same names within this function.
    constexpr WORD kLowPressure = 1;
    constexpr WORD kVacuum = 3;
    constexpr WORD kTemperature = 7;
    auto section = std::make_unique<CScrRptData>(0);
    section->SetTitle(CStr(u"Readings"));
    // Must equal the recording name BuildCheckScript gives its start step; change the two
    // together.
    section->SetDataSetName(CStr(u"Readings"));
    auto graph = std::make_unique<CScrRptGraph>(0);
    graph->GetSlot(1).variable = kLowPressure;
    graph->GetSlot(2).variable = kVacuum;
    graph->GetSlot(2).on = 1;
    graph->GetSlot(3).variable = kTemperature;
    graph->GetSlot(3).on = 1;
    graph->SetXMode(CScrRptGraph::X_ELAPSED);
    section->InsertItem(std::move(graph), 0);
    auto histogram = std::make_unique<CScrRptHistogram>(0);
    histogram->SetSlot(0, true, kTemperature);
    // The example's temperatures, 20.0 to 20.599, lie inside this range.
    histogram->SetRange(true, 19.5, 21.5, 20);
    section->InsertItem(std::move(histogram), 1);
    section->InsertItem(std::make_unique<CScrRptTable>(0), 2);
    section->InsertItem(MakeTemperatureStatistics(kTemperature), 3);
    section->InsertItem(MakeTemperatureTrend(kTemperature), 4);
    return section;
}

CScrSummarySubRpt* AddDemoFormula(CScrRptSummary& summary, const char16_t* title, const char16_t* formula,
                                  short decimals, const CStr& units) {
    // The caller gets this pointer to add limits and must not use it after the summary is gone.
    CScrSummarySubRpt* subReport = summary.AddSubReport();
    subReport->SetTitle(CStr(title));
    subReport->SetLabel(CStr(title));
    subReport->SetFormula(CStr(formula));
    subReport->SetDecimals(decimals);
    subReport->SetUnits(units);
    return subReport;
}

// The mean temperature of "Readings" held within 19 to 21 and, with drift, its slope per hour
// warned above 1.
std::unique_ptr<CScrRptSummary> MakeDemoSummary(bool drift) {
    auto summary = std::make_unique<CScrRptSummary>(0);
    summary->SetTitle(CStr(u"Summary"));
    CScrRptSummaryVar* mean = summary->AddVariable();
    mean->SetRecordingName(CStr(u"Readings"));
    // The formula of the Temperature sub-report refers to the variable by this name, so both
    // spellings have to agree.
    mean->SetName(CStr(u"MeanT"));
    mean->SetLabel(CStr(u"Mean temperature"));
    mean->SetDecimals(4);
    mean->SetKind(CScrRptSummaryVar::kStat1D);
    mean->Get1D().variable = kTemperature;
    mean->SetStat1D(0);
    const CStr units(u"\u00B0C");
    CScrSummarySubRpt* temperature = AddDemoFormula(*summary, u"Temperature", u"MeanT", 4, units);
    // The first argument of LimitIndex tells upper from lower. The second picks the set: 0 for the
    // range here, 1 for the warning on the drift below.
    temperature->SetLimit(CScrSummarySubRpt::LimitIndex(false, 0), true, 19.0);
    temperature->SetLimit(CScrSummarySubRpt::LimitIndex(true, 0), true, 21.0);
    if (!drift)
        return summary;
    CScrRptSummaryVar* slope = summary->AddVariable();
    slope->SetRecordingName(CStr(u"Readings"));
    slope->SetName(CStr(u"Slope"));
    slope->SetLabel(CStr(u"Temperature slope"));
    slope->SetDecimals(6);
    slope->SetKind(CScrRptSummaryVar::kStat2D);
    slope->Get2D().xMode = CScr2DComboBoxData::X_ELAPSED;
    slope->Get2D().yVariable = kTemperature;
    slope->SetStat2D(0);
    CStr perHour = units;
    perHour += CStr(u"/h");
    // The slope is per minute, hence the factor 60. In the example 0.06 per minute becomes 3.6 per
    // hour, which exceeds the limit of 1 and brings up the "drifting" text.
    CScrSummarySubRpt* perHourDrift = AddDemoFormula(*summary, u"Drift per hour", u"Slope * 60", 1, perHour);
    perHourDrift->SetLimit(CScrSummarySubRpt::LimitIndex(true, 1), true, 1.0, CStr(u"drifting"));
    return summary;
}

// A new test of the demo, its sections and defaults; none when the file could not be made.
std::unique_ptr<CScrSample> MakeTest(CFileManager& catalogue, const CStr& path, const SDemo& demo) {
    auto test = std::make_unique<CScrSample>(0, &catalogue, CFileSpec(path), HUB_EXCLUSIVE, true);
    // A document that opened but is damaged is refused as well; the unique pointer releases it on
    // return.
    if (!test->IsBound() || test->IsDamaged())
        return nullptr;
    // Comes before the setters so that the demo's values replace the defaults and not the reverse.
    test->SetDefaults();
    // WriteExampleTest replaces this status with 1 once its data are in place.
    test->SetStatus(8);
    CScrSampleInfo& info = *test->GetInfo();
    info.SetIdentText(1, CStr(demo.title));
    info.SetNotes(CStr(demo.note));
    info.ConfirmationFlag = demo.confirmation;
    info.TestValue = demo.testValue;
    info.SetFileNamePrefix(CStr(demo.prefix));
    test->GetConditions()->SetText(CStr(demo.title));
    BuildCheckScript(test->GetConditions()->GetScript(), demo.waitSeconds);
    test->GetReportOptions()->SetText(CStr(demo.title));
    CScrRptList& sections = test->GetReportOptions()->GetList();
    // The indexes give the section order: summary, readings, log.
    sections.InsertAt(MakeDemoSummary(demo.drift), 0);
    sections.InsertAt(MakeReadingsSection(), 1);
    sections.InsertAt(std::make_unique<CScrRptLog>(), 2);
    return test;
}

bool Save(CScrSample& test) {
    return test.WriteToFile(CFileSpec::NullSpec());
}

// One recording block of the example's "Readings": records first .. first + count - 1.
std::vector<BYTE> ReadingsBlock(WORD table, WORD number, UINT first, UINT count) {
    // Starts at full size and zeroed so that records can be written at their offsets, and is cut
    // to the used length at the end. The count must not exceed RecordCapacity(3), which the
    // callers see to.
    std::vector<BYTE> block(NScrRecBlock::kBlockSize, 0);
    NScrRecBlock::SHeader header;
    header.array = table;
    // Counts the measured values only; the time in front of them is not a channel.
    header.channels = 3;
    header.full = 1;
    header.number = number;
    header.records = static_cast<WORD>(count);
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT r = 0; r < count; ++r) {
        const UINT i = first + r;
        // A record is a 4-byte time in milliseconds followed by three 4-byte floats in ascending
        // variable id. Record 100, for example, holds 100000, 14.7, 11.0 and 20.1. The copies
        // through memcpy avoid any demand on the buffer's alignment.
        BYTE* record = ScrRecBlockRecordAt(block.data(), 3, r);
        const DWORD time = 1000 * i;
        const float values[3] = {14.7f, 12.0f - 0.01f * static_cast<float>(i),
                                 20.0f + 0.001f * static_cast<float>(i)};
        std::memcpy(record, &time, 4);
        std::memcpy(record + 4, values, sizeof(values));
    }
    block.resize(NScrRecBlock::UsedSize(count, 3));
    return block;
}

} // namespace

// Builds four steps: start recording "Readings" every second, wait, stop, then store "Final". The
// wait therefore sets how long the recording runs. Earlier contents of the script are dropped.
void BuildCheckScript(CScrAnlScript& script, double waitSeconds) {
    script.Clear();
    auto start = std::make_unique<CScrAnlRecordStart>();
    SelectCheckVariables(start->GetData(), CStr(u"Readings"));
    start->m_interval = 1.0;
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->m_mode = CScrAnlWaitStep::kSeconds;
    wait->m_seconds = waitSeconds;
    auto store = std::make_unique<CScrAnlStoreRecording>();
    SelectCheckVariables(store->GetData(), CStr(u"Final"));
    // Registration has to come before the inserts, because moving the steps into the script leaves
    // these pointers null.
    start->RegisterRecording(script.GetCollector());
    store->RegisterRecording(script.GetCollector());
    script.InsertAt(std::move(start), 0);
    script.InsertAt(std::move(wait), 1);
    script.InsertAt(std::make_unique<CScrAnlRecordStop>(), 2);
    script.InsertAt(std::move(store), 3);
}

bool WriteQuickCheck(CFileManager& catalogue, const CStr& path) {
    const std::unique_ptr<CScrSample> test = MakeTest(catalogue, path, kQuickCheck);
    // A null test yields false without reaching Save.
    return test && Save(*test);
}

bool WriteConfirmedCheck(CFileManager& catalogue, const CStr& path) {
    const std::unique_ptr<CScrSample> test = MakeTest(catalogue, path, kConfirmedCheck);
    return test && Save(*test);
}

bool WriteServiceCheck(CFileManager& catalogue, const CStr& path) {
    return WriteQuickCheck(catalogue, path);
}

bool WriteExampleTest(CFileManager& catalogue, const CStr& path) {
    // Works on a copy, as the constant also serves the quick check.
    SDemo example = kQuickCheck;
    example.drift = true;
    example.note = u"An example: these data were made by the program, not recorded by a unit.";
    const std::unique_ptr<CScrSample> test = MakeTest(catalogue, path, example);
    if (!test)
        return false;
    CScrCollectedData& data = *test->GetRecordedData();
    const CScrRecordCollector& recordings = test->GetConditions()->GetScript().GetCollector();
    // The block headers name their recording by its index in the script's collector, so it is
    // looked up by name rather than assumed.
    const auto readings = static_cast<WORD>(recordings.IndexOf(CStr(u"Readings")));
    const auto final = static_cast<WORD>(recordings.IndexOf(CStr(u"Final")));
    const UINT perBlock = NScrRecBlock::RecordCapacity(3);
    WORD number = 0;
    // Splits the records into blocks numbered from 0, the last one possibly shorter. With a
    // capacity of 250, say, the blocks would hold 250, 250 and 100 records.
    for (UINT first = 0; first < kExampleRecords; first += perBlock, ++number) {
        const std::vector<BYTE> block =
            ReadingsBlock(readings, number, first, std::min(perBlock, kExampleRecords - first));
        data.AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
    }
    // "Final" gets a single record equal to the last of "Readings": time 599000, vacuum 6.01,
    // temperature 20.599.
    const std::vector<BYTE> last = ReadingsBlock(final, 0, kExampleRecords - 1, 1);
    data.AppendRecordingBlock(last.data(), static_cast<UINT>(last.size()));
    data.SetInstrumentText(CStr(u"Example"));
    data.SetStartTime(CDateTime(kExampleStart));
    data.SetEndTime(CDateTime(kExampleStart + kExampleRecords));
    test->AddLogEntry(CDateTime(kExampleStart), CStr(u"Example test started."));
    test->AddLogEntry(CDateTime(kExampleStart + kExampleRecords), CStr(u"Example test ended."));
    // Set before Save so that the stored file carries it.
    test->SetStatus(1);
    return Save(*test);
}

bool WriteDemonstrationTests(CFileManager& catalogue, const CStr& programFolder) {
    namespace fs = std::filesystem;
    const fs::path root(programFolder.GetNarrow());
    const fs::path service = root / "service";
    const fs::path templates = service / "template";
    std::error_code error;
    // Creates the service folder too, as the parent of the template folder. This overload reports
    // failure through the error code instead of throwing.
    fs::create_directories(templates, error);
    struct SFile {
        fs::path path;
        bool (*write)(CFileManager&, const CStr&);
    };
    const SFile files[] = {{templates / "QuickCheck.SVT", WriteQuickCheck},
                           {templates / "ConfirmedCheck.SVT", WriteConfirmedCheck},
                           {service / "ServiceCheck.SVT", WriteServiceCheck},
                           {service / "Example.SVT", WriteExampleTest}};
    bool all = true;
    for (const SFile& file : files) {
        // A file already present does not count as a failure, so a second run over a complete
        // folder returns true.
        if (fs::exists(file.path))
            continue;
        CStr path;
        path = file.path.string();
        // The write stands left of the && so that it still runs after an earlier failure; swapped,
        // the first failure would skip all later files.
        all = file.write(catalogue, path) && all;
    }
    return all;
}
