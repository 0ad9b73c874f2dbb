// The header of a sample's report pages: instrument and port texts, the logo file, the pairs of
// values and the page count, from a sample saved as the program saves it.
#include "hgreports/header/SampleHeaderInfo.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "hgreports/header/HeaderStrings.h"
#include "reduction/average/T2SampleAverage.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportStrings.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/DefaultSampleSource.h"

#include <boost/format.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

using NCatalogueTest::Text;

// Builds the expected text from the same string resource that the program uses, so the tests hold
// whatever the wording is.
CStr Port(int port) {
    return CStr(FormatFromResource(kIdsHeaderPort) % port);
}

// Each row gives a status with the serials and ports of both sides and the two texts they must
// produce. The status decides which sides count; the serials then decide whether one unit or two
// are named.
TEST(SampleHeaderInstrumentTexts, FollowTheStatusSerialsAndPorts) {
    struct Case {
        const char* what;
        WORD status;
        const char* low;
        const char* high;
        WORD lowPort;
        WORD highPort;
        CStr serial;
        CStr port;
    };
    // Equal serials are written once, with the ports joined, as in port 1 followed by "/2".
    // Different serials are joined by a slash in the same order, low side first. An empty low
    // serial puts "--" in place of the low port.
    const Case cases[] = {
        {"low pressure only", 16, "LP-1", "", 1, 0, Text("LP-1"), Port(1)},
        {"one unit for both sides", 32, "U-7", "U-7", 1, 2, Text("U-7"), CStr(Port(1), u"/2")},
        {"high pressure only", 32, "", "HP-2", 0, 2, Text("HP-2"),
         CStr(FormatFromResource(kIdsHeaderHighPort) % Text("--/2"))},
        {"two units", 32, "LP-1", "HP-2", 3, 1, Text("LP-1/HP-2"), CStr(Port(3), u"/1")},
        {"low-pressure data ignore the high side", 16, "LP-1", "HP-2", 1, 2, Text("LP-1"), Port(1)},
        {"no data collected", 8, "LP-1", "HP-2", 1, 2, CStr(), CStr()},
        {"analysis in progress", 2, "LP-1", "", 2, 0, Text("LP-1"), Port(2)},
    };
    for (const Case& c : cases) {
        // Both texts start filled, so a call that leaves an output untouched is noticed. The row
        // without collected data expects them emptied.
        CStr serial(u"old");
        CStr port(u"old");
        MakeInstrumentTexts(c.status, Text(c.low), Text(c.high), c.lowPort, c.highPort, serial, port);
        EXPECT_EQ(serial, c.serial) << c.what;
        EXPECT_EQ(port, c.port) << c.what;
    }
}

class SampleHeaderLogo : public ::testing::Test {
protected:
    // Writes only the two letters that open a bitmap file. That is enough here, as the lookup is
    // tested on paths and not on picture content.
    void Touch(const std::string& path) { std::ofstream(path) << "BM"; }

    CTempHome home;
};

// Sets up a logo in a subfolder, one in the program folder and a folder that bears a picture's
// name, then checks which of them a stored path leads to. An empty path means that no logo was
// found.
TEST_F(SampleHeaderLogo, StoredFileFirstThenItsNameInTheProgramFolderOnly) {
    std::filesystem::create_directories(home.Path() + "/pictures");
    Touch(home.Path() + "/pictures/own.bmp");
    Touch(home.Path() + "/logo.bmp");
    Touch(home.Path() + "/pictures/elsewhere.bmp");
    std::filesystem::create_directories(home.Path() + "/folder.bmp");

    EXPECT_EQ(FindHeaderLogo(Text(home.Path() + "/pictures/own.bmp")).GetLocalPath(),
              home.Path() + "/pictures/own.bmp");
    // Missing where it was stored: only its name is looked for, in the program folder.
    EXPECT_EQ(FindHeaderLogo(Text("..\\..\\logo.bmp")).GetLocalPath(), home.Path() + "/logo.bmp");
    // The name is what follows the last separator, and a backslash counts as one on this system
    // too, so a path stored on Windows still leads to logo.bmp.
    EXPECT_EQ(FindHeaderLogo(Text("C:\\Images\\logo.bmp")).GetLocalPath(), home.Path() + "/logo.bmp");
    EXPECT_EQ(FindHeaderLogo(Text("/nowhere/logo.bmp")).GetLocalPath(), home.Path() + "/logo.bmp");
    // A file of that name in another folder is never taken, nor a folder.
    EXPECT_TRUE(FindHeaderLogo(Text("/nowhere/elsewhere.bmp")).GetPath().IsEmpty());
    // A folder is refused on both routes: when the stored path names it directly, and below when
    // only its name is looked up in the program folder.
    EXPECT_TRUE(FindHeaderLogo(Text(home.Path() + "/folder.bmp")).GetPath().IsEmpty());
    EXPECT_TRUE(FindHeaderLogo(Text("/nowhere/folder.bmp")).GetPath().IsEmpty());
    // The last part of this path is "..", which in the program folder would lead to the folder
    // above it and not to a file.
    EXPECT_TRUE(FindHeaderLogo(Text("/nowhere/..")).GetPath().IsEmpty());
    EXPECT_TRUE(FindHeaderLogo(CStr()).GetPath().IsEmpty());
}

CStr PageText(int page) {
    return CStr(FormatFromResource(kIdsHeaderPage) % page);
}

// FillHeader writes the current page number and then counts up. After pages 1 and 2 the record
// stands at 3, the number the next header would get.
TEST(SampleHeaderPages, EachFilledHeaderCountsOnePage) {
    SSampleHeaderInfo record;
    CReportHeaderData first;
    CReportHeaderData second;
    record.FillHeader(first);
    record.FillHeader(second);
    EXPECT_EQ(first.FindColumn(0xFF0003)->GetStrings().at(0), PageText(1));
    EXPECT_EQ(second.FindColumn(0xFF0003)->GetStrings().at(0), PageText(2));
    EXPECT_EQ(record.pageNumber, 3u);
}

// Lets a test make a complete sample and report on it without a window. It replaces the
// process-wide access to prepared data and registers the sample documents; the destructor puts the
// earlier state back.
class SampleHeaderFromSample : public NCatalogueTest::CCatalogueTest {
protected:
    SampleHeaderFromSample()
        : m_context(GetCurrentSubsetOptions()),
          m_previousAccess(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))) {
        RegisterSampleDocuments();
    }
    ~SampleHeaderFromSample() override {
        // Cached files are dropped before the access to prepared data and the subset options they
        // were used with are put back.
        CT2FileCache::Instance().DeleteAll();
        SetPreparedDataAccess(m_previousAccess);
        RestoreCurrentSubsetOptions(m_context);
        // The program name is global as well, so it is emptied for the tests that follow.
        SetSampleHeaderProgramName(CStr());
    }

    // Makes a sample with a known value for each part of the header that the tests check, and
    // gives null if the catalogue made something else. The caller owns the result; it is not
    // written to its file here.
    std::unique_ptr<CCoordSubset> MakeSample(const std::string& name) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        if (sample == nullptr)
            return nullptr;
        // The defaults come first, so that the values set below are the ones that stay.
        sample->SetDefaults();
        CT2SampleInfo& info = *sample->GetT2SampleInfo();
        info.SetIdentText(1, Text("Alumina lot 7"));
        info.SetIdentText(2, Text("Operator A"));
        info.SetIdentText(3, Text("hidden text"));
        // Texts 1, 2 and 4 are shown and text 3 is hidden. Text 4 gets no value of its own here,
        // yet it still takes a line in the header.
        info.SetHideFlag(2, 0);
        info.SetHideFlag(3, 1);
        info.SetHideFlag(4, 0);
        info.SetNotes(Text("dried overnight"));
        info.GetMasses().sampleMass.SetValue(1.25);
        info.GetAssemblyMass().SetValue(150);
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(2);
        pen.m_correctionType = CORRECTION_CALCULATED;
        CT2CollectedData& collected = *sample->GetT2CollectedData();
        collected.SetProgramText(Text("Collector 2.0"));
        // The same serial on both sides makes this one instrument with two ports, the case in
        // which the serial is written once and the ports are joined.
        collected.SetLowPressureSerial(Text("U-7"));
        collected.SetHighPressureSerial(Text("U-7"));
        collected.SetLowPressurePort(1);
        collected.SetHighPressurePort(2);
        CIntrusionData& points = collected.GetIntrusionData();
        points.AddMarker(0);
        for (int i = 0; i < 5; ++i) {
            const double p = 10.0 * (i + 1);
            // Adds five points at pressures 10 to 50, with volumes 0 to 0.04 and times 60000
            // apart. The index is the current count, so each goes to the end. The volume is turned
            // into a reading through the penetrometer, whose constant and stem volume must
            // therefore be set before this loop.
            points.AddPoint(points.GetPointCount(), p, CIntrusionData::ReadingFromVolume(0.01 * i, pen),
                            static_cast<std::uint32_t>(i) * 60000u, false);
        }
        sample->GetReportOptions()->GetParams().correctCompressibility = 1;
        sample->GetReportOptions()->GetParams().headerText = Text("Quarterly check");
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        return made;
    }

private:
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_previousAccess;
};

TEST_F(SampleHeaderFromSample, GathersTheSampleOnceAndFillsEveryPage) {
    std::unique_ptr<CCoordSubset> made = MakeSample("header.SMP");
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    ASSERT_NE(sample, nullptr);
    // The name is set together with a suffix, and the record is expected to hold it without that
    // suffix.
    SetSampleHeaderProgramName(CStr(Text("Porosity Lab 3.1"), CStr(kIdsHeaderProgramSuffix)));
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    ASSERT_TRUE(data.Prepare());
    // The summary's pressure range is read after the data are prepared, and its two ends are
    // handed to Create, which turns them into the pressure text checked below.
    const auto range = data.GetSummaryPressure();
    std::unique_ptr<SSampleHeaderInfo> record =
        SSampleHeaderInfo::Create(*sample, data, range.first, range.second);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->programName, Text("Porosity Lab 3.1"));
    EXPECT_EQ(record->dataProgramName, Text("Collector 2.0"));
    EXPECT_EQ(record->serialText, Text("U-7"));
    EXPECT_EQ(record->portText, CStr(Port(1), u"/2"));
    EXPECT_EQ(record->title, Text("Quarterly check"));
    // The texts for the kinds of blank correction follow one another in the resources, so the
    // calculated correction is the first id plus 1.
    EXPECT_EQ(record->penetrometerTypeText, CStr(static_cast<UINT>(kIdsHeaderBlankCalculated + 1)));
    EXPECT_EQ(record->optionText, CStr(static_cast<UINT>(kIdsHeaderNo)));
    EXPECT_EQ(record->filePath, sample->GetFileSpec().GetCompactPath(54));
    EXPECT_EQ(record->pressureText, CStr(FormatFromResource(kIdsHeaderPressureFormat) %
                                         range.first.FormatForDisplay() % range.second.FormatWithUnit()));

    CReportHeaderData header;
    record->FillHeader(header);
    EXPECT_TRUE(header.IsTitleShown());
    // Columns work in pairs, labels in one and values in the next: 0xFF0005 with 0xFF0006 for the
    // sample's texts, 0xFF0007 and 0xFF0009 as the label columns of the lower block.
    const std::vector<CStr>& labels = header.FindColumn(0xFF0005)->GetStrings();
    const std::vector<CStr>& values = header.FindColumn(0xFF0006)->GetStrings();
    // The hidden third text is left out.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], Text("Alumina lot 7"));
    EXPECT_EQ(values[1], Text("Operator A"));
    EXPECT_EQ(values[2], sample->GetT2SampleInfo()->GetIdentText(4));
    EXPECT_EQ(values[3], record->filePath);
    EXPECT_EQ(labels[3], CStr(static_cast<UINT>(kIdsHeaderValueLabel)));

    // The pairs fill two columns of label and value, row by row.
    std::vector<CStr> pairLabels;
    const std::vector<CStr>& left = header.FindColumn(0xFF0007)->GetStrings();
    const std::vector<CStr>& right = header.FindColumn(0xFF0009)->GetStrings();
    // Reads the labels as they stand on the page, left then right in each row. The right column
    // may be one shorter when the number of pairs is odd.
    for (std::size_t row = 0; row < left.size(); ++row) {
        pairLabels.push_back(left[row]);
        if (row < right.size())
            pairLabels.push_back(right[row]);
    }
    std::vector<CStr> expected;
    for (const UINT id :
         {kIdsHeaderLowPressureEnd, kIdsHeaderSampleMass, kIdsHeaderHighPressureEnd, kIdsHeaderStemUsed,
          kIdsHeaderReportTime, kIdsHeaderOption, kIdsHeaderPressure, kIdsHeaderPenetrometerType,
          kIdsHeaderMercury1, kIdsHeaderMercury2, kIdsHeaderAssemblyMass, kIdsHeaderPenetrometer,
          kIdsHeaderPenetrometerValue1, kIdsHeaderPenetrometerValue2})
        expected.emplace_back(id);
    EXPECT_EQ(pairLabels, expected);

    // Without the pressure text its place stays, empty.
    record->SetShowPressureText(false);
    CReportHeaderData second;
    record->FillHeader(second);
    // The pressure is the seventh pair, index 6. Two pairs fill a row, so it stands in row 3 of
    // the left column, and an empty text there keeps the later pairs in their places.
    EXPECT_EQ(second.FindColumn(0xFF0007)->GetStrings().at(3), CStr());
    EXPECT_EQ(second.FindColumn(0xFF0003)->GetStrings().at(0), PageText(2));
    // Delete takes the owning pointer by reference and leaves it null, which the next line checks.
    SSampleHeaderInfo::Delete(record);
    EXPECT_EQ(record, nullptr);
}

// The header's File line of a sample deep in a lab's folders: shortened in the middle, with this
// system's separators, keeping the start of the path and the data folder beside the name.
TEST_F(SampleHeaderFromSample, TheFileLineKeepsTheFolderNearestTheFile) {
    const std::string folder = "quarterly-alumina-checks-of-line-2/data";
    std::filesystem::create_directories(PathOf(folder));
    std::unique_ptr<CCoordSubset> made = MakeSample(folder + "/000-000.SMP");
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    ASSERT_NE(sample, nullptr);
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    ASSERT_TRUE(data.Prepare());
    const auto range = data.GetSummaryPressure();
    std::unique_ptr<SSampleHeaderInfo> record =
        SSampleHeaderInfo::Create(*sample, data, range.first, range.second);
    ASSERT_NE(record, nullptr);
    const std::string whole = PathOf(folder + "/000-000.SMP");
    // A path of 54 characters or fewer might be shown whole, and the check below would then say
    // nothing about shortening, so the test stops here in that case.
    ASSERT_GT(whole.size(), 54u) << "the case needs a path longer than the line";
    const std::string tail = "/data/000-000.SMP";
    // The line is exactly 54 characters long. The tail takes 17 and the dots 3, which leaves the
    // first 34 characters of the path.
    EXPECT_EQ(record->filePath.GetNarrow(), whole.substr(0, 54 - 3 - tail.size()) + "..." + tail);
    SSampleHeaderInfo::Delete(record);
}

} // namespace

namespace {

// The report header of the sample averaging made, as its window would report it: the pairs by
// label, and the note.
struct SAveragedHeader {
    int made = 0;
    std::map<CStr, CStr> pairs;
    CStr note;
};
// The factory is a plain function without an object of its own, so it leaves its findings here.
// The fixture resets them before each test.
SAveragedHeader g_averaged;

// Takes the place of the function that opens a window for a finished sample. It builds the header
// as a report would and keeps the pairs and the note; returning null means that no window was
// made.
CContainer* ReportAveraged(CCoordSubset& object) {
    // The cast is to a reference, so an object that is not a sample raises an exception instead of
    // going on with a null pointer.
    auto& sample = dynamic_cast<CT2Sample&>(object);
    ++g_averaged.made;
    CT2PreparedData data(MakePreparedSource(sample), nullptr);
    data.Prepare();
    const auto range = data.GetSummaryPressure();
    std::unique_ptr<SSampleHeaderInfo> record =
        SSampleHeaderInfo::Create(sample, data, range.first, range.second);
    CReportHeaderData header;
    record->FillHeader(header);
    for (DWORD column : {0xFF0007u, 0xFF0009u}) {
        const std::vector<CStr>& labels = header.FindColumn(column)->GetStrings();
        const std::vector<CStr>& values = header.FindColumn(column + 1)->GetStrings();
        // Stops at the shorter of the two columns, so that a label without a value is not read
        // past the end.
        for (std::size_t row = 0; row < labels.size() && row < values.size(); ++row)
            g_averaged.pairs[labels[row]] = values[row];
    }
    g_averaged.note = header.GetNote()->GetText();
    return nullptr;
}

// Adds to the sample fixture what averaging needs: a file subsystem with its default objects
// loaded, a folder for the files it makes, and a frame factory that records the result.
class AveragedSampleHeader : public SampleHeaderFromSample {
protected:
    AveragedSampleHeader() : m_files(Text("T410"), SpecOf(home.Path() + "/hgporo.INI")) {
        CDefaultSampleSource source(home.Path() + "/T410.SMP");
        EXPECT_TRUE(m_files.LoadDefaultObjects(source));
        m_files.FindSelectorInfo(1).SetFolder(Text(home.Path() + "/"));
        g_averaged = SAveragedHeader{};
        // Installed last, once the defaults are loaded and the record is empty, so the count of
        // samples made starts at 0. The previous factory is kept for the destructor.
        m_previousFactory = CCoordSubset::SetEditorFrameFactory(&ReportAveraged);
    }
    ~AveragedSampleHeader() override { CCoordSubset::SetEditorFrameFactory(m_previousFactory); }

    // A source reduced with a calculated blank and a compressibility correction, its run at the
    // temperature.
    void SaveSource(const std::string& name, double celsius) {
        std::unique_ptr<CCoordSubset> made = MakeSample(name);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_NE(sample, nullptr);
        DHGTemperature temperature;
        temperature.SetValue(celsius);
        sample->GetT2CollectedData()->SetMercuryTemperature(temperature);
        // Checks that the sample regards the temperature as recorded, since the averaged report
        // can only name a mean of temperatures its sources carry.
        ASSERT_TRUE(sample->GetT2CollectedData()->IsTemperatureRecorded());
        // An empty file spec makes the sample write to its own file, the one the test later names
        // as a source.
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

private:
    CFileSubsystem m_files;
    CCoordSubset::EditorFrameFactory m_previousFactory = nullptr;
};

// The averaged sample's report names the corrections its sources' volumes carry and the mercury
// temperature of their runs (their mean), as the sources' reports do.
TEST_F(AveragedSampleHeader, NamesTheSourcesCorrectionsAndTheirMercuryTemperature) {
    // A fatal failure inside the helper would end only the helper. This wrapper ends the test too,
    // so averaging is not tried with a source that was not saved.
    ASSERT_NO_FATAL_FAILURE(SaveSource("first.SMP", 19.0));
    ASSERT_NO_FATAL_FAILURE(SaveSource("second.SMP", 21.0));
    CT2SampleAverage dialog;
    dialog.SetSource(0, Spec("first.SMP"));
    dialog.SetSource(1, Spec("second.SMP"));
    // Confirming the dialog does the averaging and passes the new sample to the frame factory,
    // which is why exactly one report is expected right after it.
    dialog.CanCloseWithOK();
    ASSERT_EQ(g_averaged.made, 1);
    DHGTemperature mean;
    // The sources ran at 19 and 21 degrees, so the mean is 20. It is formatted with its unit by
    // the same class as the header's value.
    mean.SetValue(20.0);
    EXPECT_EQ(g_averaged.pairs[CStr(kIdsHeaderTemperature)], mean.FormatWithUnit());
    // Its own reduction corrects nothing again ...
    EXPECT_EQ(g_averaged.pairs[CStr(kIdsHeaderPenetrometerType)], CStr(kIdsHeaderBlankNone));
    // ... and the note says what the sources had.
    const CStr sources(kIdsHeaderBlankCalculated + 1);
    // The search gives -1 when the text is absent. The note must name both source files in the
    // order they were set, and below it the calculated blank correction they had.
    EXPECT_NE(g_averaged.note.Find(Text("first.SMP, second.SMP")), -1) << g_averaged.note.GetNarrow();
    EXPECT_NE(g_averaged.note.Find(sources), -1) << g_averaged.note.GetNarrow();
}

} // namespace
