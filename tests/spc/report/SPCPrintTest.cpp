// The run of an SPC report through its idle steps, from planted SPC values to an XLS file: the
// model's report types, the page header, the table of values in display order, and the output;
// a run without samples outputs nothing and says so.
#include "spc/report/SPCPrint.h"
#include "app/MainFrameBase.h"
#include "core/catalogue/FileSubsystem.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/control/SPCControl.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"
#include "tests/spc/report/PrintFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using NSPCReportTest::CPlantedMaker;

constexpr std::time_t kDay = 1700000000;

std::string Text(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

class SPCPrintTest : public NSPCReportTest::CPrintFixture {
protected:
    SPCPrintTest() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    std::unique_ptr<CSPCControl> MakeReport() {
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        for (short id : {100, 113})
            list->AddVariable(CT3SPCVariable(id, 0, 0));
        auto report = std::make_unique<CSPCControl>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
        report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
        report->charts[1].SetVariable(CT3SPCVariable(113, 0, 0));
        report->destination.SetDestination(kDestFile);
        report->destination.SetFileType(kExportXls);
        report->destination.SetFileSpec(Spec("*.XLS"));
        return report;
    }
    void Sample(CSPCControl& report, const std::string& name, std::map<short, double> values,
                std::time_t time) {
        const std::string path = "/lab/" + name;
        if (!values.empty())
            maker.samples[path] = NSPCReportTest::SPlanted{time, std::move(values), CStr(), CStr()};
        report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf(path));
    }
    // Steps the job until it reaches the state (true) or ends (false).
    static bool StepUntil(CInteruptFunc*& job, int state, int& steps) {
        while (job && static_cast<CSPCPrint*>(job)->GetState() != state && steps < 100) {
            job = job->Step();
            ++steps;
        }
        return job != nullptr;
    }
    // Steps the job to its end, at most 100 steps; null once it ended.
    static CInteruptFunc* RunToEnd(CInteruptFunc* job) {
        for (int steps = 0; job && steps < 100; ++steps)
            job = job->Step();
        return job;
    }
};

TEST_F(SPCPrintTest, TheValueTableFollowsTheDisplayOrderAndTheReportGoesToItsFile) {
    auto report = MakeReport();
    Sample(*report, "late.SMP", {{100, 2.0}, {113, 0.5}}, kDay + 86400);
    Sample(*report, "gone.SMP", {}, 0);
    Sample(*report, "early.SMP", {{100, 1.0}}, kDay);
    report->valueTable = 1;
    report->SetTitle(CStr(u"Weekly"));
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    int steps = 0;
    ASSERT_TRUE(StepUntil(job, CSPCPrint::kRunTable, steps));
    // Collect, three samples, ordering, the build's end, the charts, their job, the table.
    EXPECT_EQ(steps, 1 + 5 + 1 + 1 + 1);
    CReportModel& model = *static_cast<CSPCPrint*>(job)->GetModel();
    EXPECT_EQ(model.GetTitle(), CStr(u"SPC Report"));
    // The tabs are named for what they hold.
    CReportTypeData* charts = model.FindReportType(CStr(u"Charts"));
    CReportTypeData* values = model.FindReportType(CStr(u"Table of Values"));
    ASSERT_NE(charts, nullptr);
    ASSERT_NE(values, nullptr);
    CReportTableData* table = nullptr;
    CReportHeaderData* header = nullptr;
    for (const CReportItemEntry& entry : values->GetItems()) {
        if (auto* found = dynamic_cast<CReportTableData*>(entry.GetItem()))
            table = found;
        if (auto* found = dynamic_cast<CReportHeaderData*>(entry.GetItem()))
            header = found;
    }
    ASSERT_NE(header, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(u"Weekly"));
    ASSERT_EQ(table->GetColumnCount(), 6);
    const char* captions[] = {"No.",  "File Name",   "Identification",
                              "Date", "Sample Mass", "Total Intrusion Volume"};
    const DWORD widths[] = {35, 100, 160, 105, 172, 172};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(table->GetColumn(c)->displayWidth, widths[c]) << c;
        EXPECT_EQ(Text(table->GetColumn(c)->caption).rfind(captions[c], 0), 0u)
            << Text(table->GetColumn(c)->caption);
    }
    // The sample without a time first, then by time.
    const auto cell = [table](int c, int row) { return Text(table->GetColumn(c)->GetCellText(row)); };
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 2), "3");
    EXPECT_EQ(cell(1, 0), "gone.SMP");
    EXPECT_EQ(cell(1, 1), "early.SMP");
    EXPECT_EQ(cell(1, 2), "late.SMP");
    EXPECT_EQ(cell(3, 0), "No date");
    EXPECT_NE(cell(3, 1), "No date");
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_EQ(std::stod(cell(4, 1)), 1.0);
    EXPECT_EQ(std::stod(cell(4, 2)), 2.0);
    // A missing value is an empty cell between numbers.
    EXPECT_EQ(cell(5, 1), "");
    EXPECT_EQ(std::stod(cell(5, 2)), 0.5);
    ASSERT_NE(table->GetColumn(4)->column, nullptr);
    EXPECT_TRUE(std::isnan(table->GetColumn(4)->column->GetNumbers()[0]));

    while (job && steps < 100) {
        job = job->Step();
        ++steps;
    }
    EXPECT_EQ(job, nullptr);
    EXPECT_TRUE(std::filesystem::exists(PathOf("SPCReport.XLS")));
}

TEST_F(SPCPrintTest, ARunWithoutSamplesOutputsNothingAndSaysSo) {
    auto report = MakeReport();
    EXPECT_EQ(RunToEnd(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())), nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("SPCReport.XLS")));
    bool told = false;
    for (const auto& [kind, text] : messages.shown)
        told = told || text.Find(CStr(u"qualifies")) >= 0;
    EXPECT_TRUE(told);
}

// Records the status message and its changes as the user's status bar would show them.
class CStatusRecorder : public NCatalogueTest::CMessageRecorder {
public:
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override {
        updates.emplace_back(Text(oldText), Text(newText));
        return true;
    }
    std::vector<std::pair<std::string, std::string>> updates;
};

// The status bar follows the collection sample by sample and tells the end; the samples whose
// values could not be written back are named in one message at the end, and the report goes out.
TEST_F(SPCPrintTest, ProgressInTheStatusBarAndOneMessageForTheSamplesNotWrittenBack) {
    CStatusRecorder status;
    auto report = MakeReport();
    report->recalculate = 1;
    report->writeBack = 1;
    Sample(*report, "a.SMP", {{100, 1.0}}, kDay);
    Sample(*report, "b.SMP", {{100, 2.0}}, kDay + 60);
    Sample(*report, "c.SMP", {{100, 3.0}}, kDay + 120);
    maker.samples["/lab/b.SMP"].notWritten = CStr(u"the file is read-only");
    maker.samples["/lab/c.SMP"].notWritten = CStr(u"disk full");
    EXPECT_EQ(RunToEnd(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())), nullptr);
    std::vector<std::string> posted;
    std::vector<std::string> boxes;
    for (const auto& [kind, text] : status.shown) {
        if (kind == UMK_STATUS_ONCE)
            posted.push_back(Text(text));
        if (kind == UMK_OK)
            boxes.push_back(Text(text));
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"Control Chart: sample 1 of 3"}));
    const std::vector<std::pair<std::string, std::string>> updates = {
        {"Control Chart: sample 1 of 3", "Control Chart: sample 2 of 3"},
        {"Control Chart: sample 2 of 3", "Control Chart: sample 3 of 3"},
        {"Control Chart: sample 3 of 3", "Control Chart: done"},
    };
    EXPECT_EQ(status.updates, updates);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be written back"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("/lab/b.SMP: the file is read-only"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("/lab/c.SMP: disk full"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("a.SMP"), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::filesystem::exists(PathOf("SPCReport.XLS")));
}

// On a time axis an undated sample (one that cannot be opened, or one without its date) has no
// place, and the others count from the earliest dated sample; a damaged sample's box does not stop
// the run. One closing message names the undated samples and holds the damaged sample's text.
TEST_F(SPCPrintTest, UndatedAndDamagedSamplesAreNamedInTheClosingMessageAndLeftOffTheTimeAxis) {
    NCatalogueTest::CMessageRecorder boxes;
    auto report = MakeReport();
    report->xAxisType = CSPCSampleList::kSortDays;
    report->valueTable = 1;
    Sample(*report, "gone.SMP", {}, 0);
    Sample(*report, "a.SMP", {{100, 1.0}}, kDay);
    Sample(*report, "undated.SMP", {{100, 5.0}}, 0);
    Sample(*report, "b.SMP", {{100, 2.0}}, kDay + 2 * 86400);
    maker.samples["/lab/b.SMP"].box = CStr(u"Part of the sample file /lab/b.SMP cannot be read.");
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    int steps = 0;
    ASSERT_TRUE(StepUntil(job, CSPCPrint::kValueTable, steps));
    CReportModel& model = *static_cast<CSPCPrint*>(job)->GetModel();
    std::vector<double> xs;
    std::vector<double> ys;
    for (const auto& type : model.GetReportTypes()) {
        for (const CReportItemEntry& entry : type->GetItems()) {
            const auto* graph = dynamic_cast<CReportGraphData*>(entry.GetItem());
            const CRSGraphCurveData* curve = graph && xs.empty() ? graph->GetCurve(0) : nullptr;
            if (curve && curve->GetColumn(0) && curve->GetColumn(1)) {
                xs = curve->GetColumn(0)->GetNumbers();
                ys = curve->GetColumn(1)->GetNumbers();
            }
        }
    }
    EXPECT_EQ(xs, (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(ys, (std::vector<double>{1.0, 2.0}));
    while (job && steps < 100) {
        job = job->Step();
        ++steps;
    }
    EXPECT_EQ(job, nullptr);
    std::vector<std::string> shown;
    for (const auto& [kind, text] : boxes.shown) {
        if (kind == UMK_OK)
            shown.push_back(Text(text));
    }
    ASSERT_EQ(shown.size(), 1u);
    const std::string& closing = shown[0];
    for (const char* part : {"no analysis date", "/lab/gone.SMP", "/lab/undated.SMP",
                             "could not be read whole", "Part of the sample file /lab/b.SMP cannot be read."})
        EXPECT_NE(closing.find(part), std::string::npos) << part << " in " << closing;
    EXPECT_EQ(closing.find("/lab/a.SMP"), std::string::npos) << closing;
    // The log keeps the damaged sample's text.
    EXPECT_TRUE(boxes.Saw(UMK_LOG, CStr(u"/lab/b.SMP cannot be read")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("SPCReport.XLS")));
}

namespace {

// The user's boxes of a run (log lines left out), as text.
std::vector<std::string> Boxes(const NCatalogueTest::CMessageRecorder& messages) {
    std::vector<std::string> shown;
    for (const auto& [kind, text] : messages.shown) {
        if (kind != UMK_LOG && kind != UMK_STATUS && kind != UMK_STATUS_ONCE)
            shown.push_back(Text(text));
    }
    return shown;
}

struct SAxisCase {
    const char* name;
    CSPCSampleList::ESort axis;
};

} // namespace

// A chosen sample file deleted since it was chosen: whether the x axis numbers the samples or
// counts time, the closing message names it as missing (and not as a sample without a date).
TEST_F(SPCPrintTest, AChosenFileDeletedSinceIsNamedAsMissing) {
    for (const SAxisCase& c :
         {SAxisCase{"numbered", CSPCSampleList::kSortByTime},
          SAxisCase{"by name", CSPCSampleList::kSortByName}, SAxisCase{"days", CSPCSampleList::kSortDays}}) {
        SCOPED_TRACE(c.name);
        NCatalogueTest::CMessageRecorder boxes;
        auto report = MakeReport();
        report->xAxisType = c.axis;
        Sample(*report, "a.SMP", {{100, 1.0}}, kDay);
        Sample(*report, "deleted.SMP", {}, 0);
        Sample(*report, "b.SMP", {{100, 2.0}}, kDay + 86400);
        EXPECT_EQ(RunToEnd(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())), nullptr);
        const std::vector<std::string> shown = Boxes(boxes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("no longer exist"), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find("/lab/deleted.SMP"), std::string::npos) << shown[0];
        EXPECT_EQ(shown[0].find("no analysis date"), std::string::npos) << shown[0];
        EXPECT_EQ(shown[0].find("/lab/a.SMP"), std::string::npos) << shown[0];
        EXPECT_EQ(shown[0].find("/lab/b.SMP"), std::string::npos) << shown[0];
    }
}

// A folder-mode run over a folder with three damaged sample files: listing the folder shows no
// box, the report runs on the sound samples, one closing message names the damaged files, and the
// log has a line for each.
TEST_F(SPCPrintTest, AFolderModeRunNamesTheDamagedFilesOfTheFolderInItsClosingMessage) {
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, NCatalogueTest::Text("T410"), 4)});
    const std::vector<std::string> sound{"a.SMP", "b.SMP"};
    const std::vector<std::string> damaged{"bad1.SMP", "bad2.SMP", "bad3.SMP"};
    for (const std::string& name : sound) {
        MakeFile(name, {{NCatalogueTest::kSample, "x"}}, {{FATTR_APPNAME, "T410"}, {FATTR_STATUS, "16"}});
        maker.samples[PathOf(name)] = NSPCReportTest::SPlanted{kDay, {{100, 1.0}}, CStr(), CStr()};
    }
    for (const std::string& name : damaged) {
        MakeFile(name, {{NCatalogueTest::kSample, "x"}}, {{FATTR_APPNAME, "T410"}, {FATTR_STATUS, "16"}});
        std::filesystem::resize_file(PathOf(name), std::filesystem::file_size(PathOf(name)) / 2);
    }
    NCatalogueTest::CMessageRecorder boxes;
    auto report = MakeReport();
    CSPCSampleList& samples = report->GetSamples();
    samples.SetFolderMode(1);
    samples.AddSampleFile(Spec("*.SMP"));
    EXPECT_EQ(RunToEnd(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())), nullptr);

    EXPECT_EQ(maker.made, 2) << "the sound samples, and only they, were reported";
    const std::vector<std::string> shown = Boxes(boxes);
    ASSERT_EQ(shown.size(), 1u) << "one closing message, no box of the listing";
    for (const std::string& name : damaged) {
        EXPECT_NE(shown[0].find(PathOf(name)), std::string::npos) << name << " in " << shown[0];
        EXPECT_TRUE(boxes.Saw(UMK_LOG, NCatalogueTest::Text(PathOf(name)))) << name;
    }
    for (const std::string& name : sound)
        EXPECT_EQ(shown[0].find(PathOf(name)), std::string::npos) << shown[0];
    EXPECT_TRUE(std::filesystem::exists(PathOf("SPCReport.XLS")));
}

// Copies of one sample under other names, with the attribute rows a listing of the folder would
// have stored for them: a folder larger than a report can hold, without reading every copy.
void LinkCopies(const std::string& folder, const std::string& original, int copies) {
    const std::string database = folder + "/QVNDIR.DB3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* attributes = nullptr;
    sqlite3_stmt* times = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO Attributes SELECT ?1, AttributeID, Value FROM Attributes WHERE "
                                 "FileName = ?2",
                                 -1, &attributes, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO LastModified SELECT ?1, TimeStamp FROM LastModified WHERE "
                                 "FileName = ?2",
                                 -1, &times, nullptr),
              SQLITE_OK);
    // A file takes only so many links; every 50,000 copies a new one is the source, with the time
    // of the original so that the rows above still describe it.
    std::string source = folder + "/" + original;
    for (int i = 0; i < copies; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "copy%05d.SMP", i);
        const std::string copy = folder + "/" + name;
        if (i % 50000 == 0 && i > 0) {
            std::filesystem::copy_file(source, copy);
            std::filesystem::last_write_time(copy, std::filesystem::last_write_time(source));
            source = copy;
        } else {
            std::filesystem::create_hard_link(source, copy);
        }
        for (sqlite3_stmt* statement : {attributes, times}) {
            sqlite3_bind_text(statement, 1, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, original.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
            sqlite3_reset(statement);
        }
    }
    sqlite3_finalize(attributes);
    sqlite3_finalize(times);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The texts of the header's third table (its label and value pairs).
std::vector<std::string> HeaderPairs(CReportTypeData& type) {
    std::vector<std::string> texts;
    for (const CReportItemEntry& entry : type.GetItems()) {
        auto* header = dynamic_cast<CReportHeaderData*>(entry.GetItem());
        CReportTableData* table = header ? header->GetTable(3) : nullptr;
        if (!table)
            continue;
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            for (WORD row = 0; row < header->GetTable3Rows(); ++row)
                texts.push_back(Text(table->GetColumn(c)->GetCellText(row)));
        }
    }
    return texts;
}

// A folder with more samples than a report holds (65,535): the report runs on those it holds, and
// its header and its closing message say how many were left out.
TEST_F(SPCPrintTest, AFolderLargerThanAReportSaysHowManySamplesWereLeftOut) {
    constexpr int kLeftOut = 7;
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, NCatalogueTest::Text("T410"), 4)});
    MakeFile("a.SMP", {{NCatalogueTest::kSample, "x"}}, {{FATTR_APPNAME, "T410"}, {FATTR_STATUS, "16"}});
    maker.samples[PathOf("a.SMP")] = NSPCReportTest::SPlanted{kDay, {{100, 1.0}}, CStr(), CStr()};
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("*.SMP"), records, {}, {}), 0);
    LinkCopies(Folder(), "a.SMP", 65535 + kLeftOut - 1);

    NCatalogueTest::CMessageRecorder boxes;
    auto report = MakeReport();
    CSPCSampleList& samples = report->GetSamples();
    samples.SetFolderMode(1);
    samples.AddSampleFile(Spec("*.SMP"));
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    int steps = 0;
    while (job && static_cast<CSPCPrint*>(job)->GetState() != CSPCPrint::kRunGeneration && steps < 70000) {
        job = job->Step();
        ++steps;
    }
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(samples.GetSampleCount(), 65535);
    CReportTypeData* charts = static_cast<CSPCPrint*>(job)->GetModel()->FindReportType(CStr(u"Charts"));
    ASSERT_NE(charts, nullptr);
    const std::string leftOut = std::to_string(kLeftOut) + " sample files of the folder were left out";
    const std::vector<std::string> pairs = HeaderPairs(*charts);
    EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(), [&](const std::string& text) {
        return text.find(leftOut) != std::string::npos;
    })) << "the header says what it left out";
    EXPECT_EQ(RunToEnd(job), nullptr);

    const std::vector<std::string> shown = Boxes(boxes);
    ASSERT_EQ(shown.size(), 1u) << "the closing message";
    EXPECT_NE(shown[0].find(leftOut), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("65535"), std::string::npos) << shown[0];
}

// The log says how far the collection went, not only where it began.
TEST_F(SPCPrintTest, TheLogCountsTheLastSampleCollected) {
    NCatalogueTest::CMessageRecorder log;
    auto report = MakeReport();
    Sample(*report, "a.SMP", {{100, 1.0}}, kDay);
    Sample(*report, "b.SMP", {{100, 2.0}}, kDay + 60);
    EXPECT_EQ(RunToEnd(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())), nullptr);
    EXPECT_TRUE(log.Saw(UMK_LOG, CStr(u"sample 2 of 2")));
}

// A run discarded with its queue (the program ends meanwhile) deletes the report and the model.
TEST_F(SPCPrintTest, ADiscardedRunLeavesNothingBehind) {
    auto report = MakeReport();
    Sample(*report, "a.SMP", {{100, 1.0}}, kDay);
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    job = job->Step();
    job = job->Step();
    ASSERT_NE(job, nullptr);
    job->Discard();
    EXPECT_FALSE(std::filesystem::exists(PathOf("SPCReport.XLS")));
}

} // namespace
