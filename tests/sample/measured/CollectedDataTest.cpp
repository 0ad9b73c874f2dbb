/*
 * Checks the collected data of a sample: its header, its versioned record, the points added by a
 * run, the sharing of one file between holders, and the report tables. Header and CollectedRecord
 * build stored bytes for a chosen version, and the reading tests compare what an older record
 * lacks with the expected defaults. The later tests go through sample files: points enter by
 * AddRunPoint, reach the disk by Save or WriteSubset, and are checked through another object that
 * opens the file. A holder whose write is refused gets the stored data back.
 */
#include "MeasuredTestSupport.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/CollDataView.h"
#include "sample/measured/MeasuredStrings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// ---------------------------------------------------------------------------------------------
// The header record

std::string DateBytes() {
    // 40 years of 365 days after the start of 1970. The value itself does not matter, as the tests
    // only ask whether a date is null.
    const CDateTime when(static_cast<std::time_t>(86400LL * 365 * 40));
    std::ostringstream os(std::ios::binary);
    when.Write(os);
    return os.str();
}

// A header record of the given version with recognisable values.
std::string Header(int version) {
    // Version 1 starts directly with the position code, while later versions put the marker byte
    // 0xE0 and a version word in front. Version 2 adds a second word and two texts and changes the
    // third text from a narrow field to the encoded form. Version 3 adds two 32-bit values and a
    // third date at the end.
    CRecordBytes bytes;
    if (version >= 2)
        bytes.U8(0xE0).U16(version);
    bytes.U8('C').U16(7);
    if (version >= 2)
        bytes.U16(8).Text(CStr(u"one")).Text(CStr(u"prog"));
    if (version >= 2)
        bytes.Text(CStr(u"three"));
    else
        bytes.Narrow("three", 24);
    bytes.U16(1).Raw(DateBytes()).Raw(DateBytes());
    // The length 8 is given explicitly because the literal contains zero bytes; without it the
    // string would end after the first byte. The values are 5 and 6, low byte first.
    if (version >= 3)
        bytes.Raw(std::string("\x05\0\0\0\x06\0\0\0", 8)).Raw(DateBytes());
    return bytes.Str();
}

// The smallest concrete class over CollectedDataBase, so that the header can be read and written
// without a sample or a file around it.
class CHeaderOnly : public CollectedDataBase {
public:
    CHeaderOnly() : CollectedDataBase(static_cast<CCoordSubset*>(nullptr)) {}
    WORD GetSubsetType() const override { return 630; }
    bool ReloadFromFile(CSubsetFile*) override { return false; }
    void Clear() override { SetHeaderDefaults(); }
    std::size_t GetSize() const override { return GetHeaderSize(); }
};

// The version to read and the values expected from it. Fields that a version does not store are
// expected as 0 or an empty text.
struct SHeaderCase {
    int version;
    WORD word2;
    const char16_t* text1;
    DWORD value1;
};

class HeaderVersionTest : public ::testing::TestWithParam<SHeaderCase> {};

TEST_P(HeaderVersionTest, ReadsEachVersionAndWritesVersion3) {
    const SHeaderCase& c = GetParam();
    CHeaderOnly header;
    std::istringstream is(Header(c.version), std::ios::binary);
    ASSERT_TRUE(header.ReadHeader(is));
    // Reaching the end of the stream shows that the header took exactly its own bytes. In a full
    // record the serial numbers follow directly, so one byte too many or too few would shift them.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
    EXPECT_EQ(header.GetPositionCode(), 'C');
    EXPECT_EQ(header.GetHeaderWord1(), 7);
    EXPECT_EQ(header.GetHeaderWord2(), c.word2);
    EXPECT_EQ(header.GetHeaderText1(), CStr(c.text1));
    EXPECT_EQ(header.GetHeaderText3(), CStr(u"three"));
    EXPECT_EQ(header.GetDoneFlag(), 1);
    EXPECT_FALSE(header.GetDate2().IsNull());
    EXPECT_EQ(header.GetHeaderValue1(), c.value1);
    // Only version 3 stores the third date, so it is null for versions 1 and 2.
    EXPECT_EQ(header.GetDate3().IsNull(), c.version < 3);

    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(header.WriteHeader(os));
    // GetHeaderSize counts one byte more than WriteHeader puts out. Code that adds up record sizes
    // relies on this difference staying as it is.
    EXPECT_EQ(os.str().size() + 1, header.GetHeaderSize());
    EXPECT_EQ(static_cast<unsigned char>(os.str()[0]), 0xE0);
    // The low byte of the version word that follows the marker: the header is written as version 3
    // whatever was read.
    EXPECT_EQ(os.str()[1], 3);
    // Reading the output back shows that values from an older header survive the change to version
    // 3.
    CHeaderOnly again;
    std::istringstream back(os.str(), std::ios::binary);
    ASSERT_TRUE(again.ReadHeader(back));
    EXPECT_EQ(again.GetHeaderText3(), CStr(u"three"));
    EXPECT_EQ(again.GetHeaderValue1(), c.value1);
}

INSTANTIATE_TEST_SUITE_P(Versions, HeaderVersionTest,
                         ::testing::Values(SHeaderCase{1, 0, u"", 0}, SHeaderCase{2, 8, u"one", 0},
                                           SHeaderCase{3, 8, u"one", 5}));

TEST(CollectedHeaderTest, PositionLetters) {
    // Small codes are offsets from 'A': 0 gives 'A', 25 gives 'Z' and 31 gives the character 31
    // places after 'A', a backquote. From 32 on a code is taken as the character itself, as 32 and
    // 65 show, while 127 and 200 both end at 'Z'.
    const std::pair<int, const char16_t*> cases[] = {{0, u"A"},  {25, u"Z"},  {200, u"Z"}, {65, u"A"},
                                                     {32, u" "}, {127, u"Z"}, {31, u"`"}};
    CHeaderOnly header;
    for (const auto& [code, letter] : cases) {
        header.SetPositionCode(static_cast<BYTE>(code));
        EXPECT_EQ(header.GetPositionLetter(), CStr(letter)) << code;
    }
}

// ---------------------------------------------------------------------------------------------
// The collected-data record

class CollectedDataTest : public CMeasuredFileTest {};

// Builds a whole record around a version 3 header. The serial numbers are narrow fields before
// version 3, and the low-pressure point count is present only from version 2 on. The temperature
// is a separate choice, which the tests make only for version 4.
std::string CollectedRecord(int version, bool temperature) {
    CRecordBytes bytes;
    bytes.U8(version).Raw(Header(3));
    if (version >= 3)
        bytes.Text(CStr(u"LP-1")).Text(CStr(u"HP-2"));
    else
        bytes.Narrow("LP-1", 32).Narrow("HP-2", 32);
    bytes.U16(2).U16(1);
    if (version >= 2)
        bytes.U16(1);
    bytes.Raw(std::string(72, '\0'));
    // The intrusion data carries a version byte of its own and holds two points here.
    bytes.U8(3).U16(1).U16(2).U16(0).F64(1).F64(-5).U16(0).U16(0).F32(0).F64(2).F64(-6).U16(0).U16(0).F32(0);
    if (temperature)
        bytes.Raw(std::string("\x01\0\0\0", 4)).F64(31.5);
    return bytes.Str();
}

// The three records are read into the same object, so each read also has to clear what the one
// before left behind.
TEST_F(CollectedDataTest, Version3And4Records) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    CT2CollectedData& data = *sample->collected;
    ASSERT_EQ(ReadRecord(data, CollectedRecord(4, true)), 1);
    EXPECT_EQ(data.GetLowPressureSerial(), CStr(u"LP-1"));
    EXPECT_EQ(data.GetHighPressurePort(), 1);
    EXPECT_EQ(data.GetLowPressurePointCount(), 1);
    EXPECT_EQ(data.GetIntrusionData().GetPointCount(), 2);
    EXPECT_TRUE(data.IsTemperatureRecorded());
    EXPECT_DOUBLE_EQ(data.GetMercuryTemperature().GetValue(), 31.5);

    ASSERT_EQ(ReadRecord(data, CollectedRecord(3, false)), 1);
    EXPECT_FALSE(data.IsTemperatureRecorded());
    // The 31.5 from the first record must not remain: without a stored temperature the value
    // returns to 25.
    EXPECT_DOUBLE_EQ(data.GetMercuryTemperature().GetValue(), 25);
    EXPECT_EQ(data.GetIntrusionData().GetPointCount(), 2);

    ASSERT_EQ(ReadRecord(data, CollectedRecord(1, false)), 1);
    EXPECT_EQ(data.GetHighPressureSerial(), CStr(u"HP-2"));
    // Version 1 has no low-pressure count, so the result is 0 and not the 1 of the previous
    // record.
    EXPECT_EQ(data.GetLowPressurePointCount(), 0);

    const std::string written = WriteRecord(data);
    EXPECT_EQ(written.size(), data.GetSize());
    EXPECT_EQ(written[0], 4);
}

// The record is the same one that counts as having a temperature in an ordinary sample. Here
// attribute 8 of the file names another family, and the stored flag is then not taken over.
TEST_F(CollectedDataTest, AFamilyWithoutTemperatureNeverCountsOne) {
    MakeFile("t3.smp", {{777, ""}}, {{1, "V01.00"}, {8, "T3XX"}});
    auto sample = Open("t3.smp", HUB_READ);
    ASSERT_EQ(ReadRecord(*sample->collected, CollectedRecord(4, true)), 1);
    EXPECT_FALSE(sample->collected->IsTemperatureRecorded());
}

TEST_F(CollectedDataTest, ADamagedRecordResetsEverything) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    const std::string whole = CollectedRecord(4, true);
    // The cut falls inside the last value, the temperature. By then the serial numbers and points
    // had been read, yet all of them must be gone again.
    EXPECT_EQ(ReadRecord(*sample->collected, whole.substr(0, whole.size() - 3)), 0);
    EXPECT_EQ(sample->collected->GetIntrusionData().GetPointCount(), 0);
    EXPECT_TRUE(sample->collected->GetLowPressureSerial().IsEmpty());
}

TEST_F(CollectedDataTest, ResetToSinglePointAndDefaults) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    CT2CollectedData& data = *sample->collected;
    ASSERT_EQ(ReadRecord(data, CollectedRecord(4, true)), 1);
    // The defaults remove the points and set the ports back to 0, but a temperature that was
    // recorded stays marked as recorded.
    data.SetDefaults();
    EXPECT_TRUE(data.IsTemperatureRecorded());
    EXPECT_EQ(data.GetIntrusionData().GetPointCount(), 0);
    EXPECT_EQ(data.GetLowPressurePort(), 0);
    data.ResetToSinglePoint();
    const CIntrusionData& points = data.GetIntrusionData();
    ASSERT_EQ(points.GetPointCount(), 1);
    // The single point comes with one marker and stands at pressure 0.1 with zero volume and time.
    EXPECT_EQ(points.GetMarkerCount(), 1);
    EXPECT_DOUBLE_EQ(points.GetPressure(0, *data.GetPenetrometerProp()), 0.1);
    EXPECT_EQ(points.GetVolume(0, *data.GetPenetrometerProp()), 0);
    EXPECT_EQ(points.GetMinutes(0), 0);
}

// Setting a value does not by itself mark the temperature as recorded. In the same kind of file,
// reading a record that carries the flag does.
TEST_F(CollectedDataTest, TemperatureOnlyWhereTheFamilyKeepsIt) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    DHGTemperature t;
    t.SetValue(30);
    sample->collected->SetMercuryTemperature(t);
    EXPECT_FALSE(sample->collected->IsTemperatureRecorded());
}

// Counts the calls, so that the tests can tell a change from the end of the data.
class CRecordingView : public CCollDataView {
public:
    void OnCollectedDataChanged(CT2CollectedData&) override { ++changed; }
    void OnCollectedDataDeleted(CT2CollectedData&) override { ++deleted; }
    int changed = 0;
    int deleted = 0;
};

TEST_F(CollectedDataTest, TheObserverHearsChangesAndTheEnd) {
    NewSampleFile("a.smp");
    // Declared outside the block so that it outlives the sample, whose destruction still calls it.
    CRecordingView view;
    {
        auto sample = Open("a.smp", HUB_READ);
        // With no observer set, this call has to pass without effect, which is why only one change
        // is counted below.
        sample->collected->NotifyObserver();
        sample->collected->SetObserver(&view);
        sample->collected->NotifyObserver();
        EXPECT_EQ(view.changed, 1);
    }
    EXPECT_EQ(view.deleted, 1);
}

// ---------------------------------------------------------------------------------------------
// Runs and two holders of one file

TEST_F(CollectedDataTest, TheRunStopsAtTheLimitAndTheSavedFileReadsBackWhole) {
    NewSampleFile("run.smp");
    {
        auto run = Open("run.smp", kRunWriteStatus);
        ASSERT_TRUE(run->IsBound());
        CT2CollectedData& data = *run->collected;
        // The run begins with a marker at the first point, before any point has been added.
        data.GetIntrusionData().AddMarker(0);
        bool stopped = false;
        // Pressures rise by 1 from point to point: batch 2 with i = 5 gives 206. Each batch is
        // saved, including the last one, which the limit cuts short.
        for (int batch = 0; !stopped; ++batch) {
            for (int i = 0; i < 100 && !stopped; ++i)
                stopped = !data.AddRunPoint(batch * 100.0 + i + 1, -i, 1000u * i, true);
            ASSERT_TRUE(run->Save());
        }
        EXPECT_EQ(data.GetIntrusionData().GetPointCount(), CIntrusionData::kMaxPoints);
        EXPECT_TRUE(data.IsPointLimitReported());
        EXPECT_EQ(messages.shown.size(), 1u);
        // A full set refuses further points, an excluded one included, and the message about the
        // limit is not shown a second time.
        EXPECT_FALSE(data.AddRunPoint(-5, 0, 0, true));
        EXPECT_EQ(messages.shown.size(), 1u);
    }
    auto reader = Open("run.smp", HUB_READ);
    EXPECT_EQ(reader->collected->GetIntrusionData().GetPointCount(), CIntrusionData::kMaxPoints);
    EXPECT_FALSE(reader->collected->GetIntrusionData().IsInvalid());
}

// Repeats the same save with the cut one step later each time, until a save gets through with no
// step refused. The bound of 100 keeps the loop from running on if that does not happen.
TEST_F(CollectedDataTest, ARunSaveCutAtAnyStepLeavesTheOldPointsOrTheNew) {
    bool completed = false;
    for (int allowed = 0; !completed && allowed < 100; ++allowed) {
        const std::string name = "cut" + std::to_string(allowed) + ".smp";
        NewSampleFile(name);
        {
            // Declared before the file: its destructor still writes through the hook.
            int steps = 0;
            auto run = Open(name, kRunWriteStatus);
            // These ten points are saved without the hook and form the old state that an
            // interrupted save has to leave readable.
            for (int i = 1; i <= 10; ++i)
                ASSERT_TRUE(run->collected->AddRunPoint(i, 0, 0, false));
            ASSERT_TRUE(run->Save());
            for (int i = 11; i <= 20; ++i)
                ASSERT_TRUE(run->collected->AddRunPoint(i, 0, 0, false));
            // From the cut on, every write and sync fails, as if the machine stopped there.
            run->GetSubsetFile()->SetIoHook(
                [&steps, allowed](const SSubsetFileIo&) { return steps++ < allowed; });
            // With allowed = 3, the first three steps succeed and the fourth and later ones fail.
            // The failure also covers whatever the destructor writes at the end of the block.
            completed = run->Save();
        }
        auto reader = Open(name, HUB_READ);
        const WORD count = reader->collected->GetIntrusionData().GetPointCount();
        // Either state is accepted after a cut, since the new points may already be in force when
        // the last steps fail. Anything between 10 and 20 would be a mixed file.
        EXPECT_TRUE(count == 10 || count == 20) << "cut after " << allowed << " steps: " << count;
        if (completed) {
            EXPECT_EQ(count, 20);
        }
    }
    EXPECT_TRUE(completed);
}

// A run passes an excluded point as a negative pressure. The sign is turned into the excluded flag
// and the stored pressure is positive, so -50 becomes 50 with the flag set.
TEST_F(CollectedDataTest, NegativeRunPressuresAreExcludedPoints) {
    NewSampleFile("run.smp");
    auto run = Open("run.smp", kRunWriteStatus);
    ASSERT_TRUE(run->collected->AddRunPoint(-50, 1, 0, false));
    const SIntrusionPoint* point = run->collected->GetIntrusionData().GetPoint(0);
    EXPECT_EQ(point->pressure, 50);
    EXPECT_EQ(point->excluded, 1);
}

TEST_F(CollectedDataTest, ASecondHolderReadsTheFileInsteadOfOverwritingIt) {
    NewSampleFile("a.smp");
    auto first = Open("a.smp", HUB_EXCLUSIVE);
    first->collected->ResetToSinglePoint();
    ASSERT_TRUE(first->Save());
    auto second = Open("a.smp", HUB_EDIT_DETACHED);
    ASSERT_TRUE(second->IsBound());
    // The second holder does open and is bound to the file; only its writing is refused, because
    // the first still holds the file.
    EXPECT_TRUE(second->collected->IsWriteRefused());
    EXPECT_FALSE(first->collected->IsWriteRefused());
    second->collected->GetIntrusionData().Clear();
    // The refused write reads the file back, so the cleared points return to the one that is
    // stored, and the user is shown a message.
    EXPECT_FALSE(second->collected->WriteSubset(second->GetSubsetFile()));
    EXPECT_EQ(second->collected->GetIntrusionData().GetPointCount(), 1);
    EXPECT_FALSE(messages.shown.empty());
    auto reader = Open("a.smp", HUB_READ);
    EXPECT_EQ(reader->collected->GetIntrusionData().GetPointCount(), 1);
}

// The run is opened first and the editor then takes the file exclusively, yet the run can still
// write. Its save also updates the points in the editor's memory without a reload.
TEST_F(CollectedDataTest, ARunWritesWhileAnEditorHoldsTheFileAndTheEditorFollows) {
    NewSampleFile("a.smp");
    auto run = Open("a.smp", kRunWriteStatus);
    auto editor = Open("a.smp", HUB_EXCLUSIVE);
    ASSERT_TRUE(editor->IsBound());
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(run->collected->AddRunPoint(i * 10.0, 0, 0, false));
    EXPECT_TRUE(run->collected->SaveToFile());
    EXPECT_TRUE(run->GetSubsetFile()->Commit());
    EXPECT_EQ(editor->collected->GetIntrusionData().GetPointCount(), 3);
    auto reader = Open("a.smp", HUB_READ);
    EXPECT_EQ(reader->collected->GetIntrusionData().GetPointCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Report tables

TEST_F(CollectedDataTest, ReportTablesOnlyForASampleWithPoints) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Data"));
    ASSERT_NE(type, nullptr);
    SCollectedTextOptions options;
    // The raw table is requested from the start, so the empty results below are due to the missing
    // points and then to the status, not to the options.
    options.rawTable = true;
    sample->collected->WriteTabularText(type, &model, options);
    EXPECT_EQ(type->GetItemCount(), 0);
    sample->collected->ResetToSinglePoint();
    // One point is present now, but a status of no data is enough to leave the tables out.
    sample->status = kStatusNoData;
    sample->collected->WriteTabularText(type, &model, options);
    EXPECT_EQ(type->GetItemCount(), 0);

    sample->status = 16;
    sample->collected->SetLowPressureSerial(CStr(u"LP-1"));
    ASSERT_TRUE(sample->collected->AddRunPoint(-20, 0, 0, false));
    // Takes the number of points present now as the low-pressure count, so it has to follow the
    // adding of the points.
    sample->collected->UpdateLowPressurePointCount();
    sample->collected->WriteTabularText(type, &model, options);
    EXPECT_EQ(type->GetItemCount(), 2);
}

// The strings of every model column that holds the text.
int CountCells(const CReportModel& model, const CStr& text) {
    // Columns are searched across the whole model, and a cell counts only when it equals the text
    // entirely: "120.00000000" would not count as "20.00000000".
    int count = 0;
    for (const auto& column : model.GetColumns()) {
        for (const CStr& cell : column->GetStrings())
            count += cell == text ? 1 : 0;
    }
    return count;
}

// Without a low-pressure count no row is marked. With the count taken at three points and a fourth
// added after it, the mark has to appear exactly once.
TEST_F(CollectedDataTest, TheLowPressureEndIsMarkedOnItsRowOnly) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_READ);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(sample->collected->AddRunPoint(i * 10.0, 0, 0, false));
    SCollectedTextOptions options;
    {
        CReportModel model;
        sample->collected->WriteTabularText(model.AddReportType(CStr(u"Data")), &model, options);
        EXPECT_EQ(CountCells(model, CStr(kIdsLPEndMark)), 0);
        // The second point's pressure, printed with eight decimals, shows that the rows were
        // written although the mark is absent.
        EXPECT_EQ(CountCells(model, CStr(u"20.00000000")), 1);
    }
    sample->collected->UpdateLowPressurePointCount();
    ASSERT_TRUE(sample->collected->AddRunPoint(40, 0, 0, true));
    // A new model, because CountCells looks at all columns and would count the first report's rows
    // as well.
    CReportModel model;
    sample->collected->WriteTabularText(model.AddReportType(CStr(u"Data")), &model, options);
    EXPECT_EQ(CountCells(model, CStr(kIdsLPEndMark)), 1);
}

} // namespace
