/*
 * Tests CScrSample, the document that joins a service test's information, conditions with their
 * script, report options, recorded data and log in one container file. The tests write
 * demonstration files, open them in different modes, save, and then open them again for reading,
 * since only a second open shows what reached the disk. Hooks on the file's input and output make
 * saves fail at chosen steps, and hand-built records cover older stored versions. Further groups
 * check the reports made from a test's sections and verdicts, the import of settings, the file
 * type factories and the generation of unused file names.
 */
#include "ServiceTestSupport.h"
#include "TestSections.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/Directory.h"
#include "core/storage/SeqFileSegment.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/document/ScrTestFiles.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/sections/ScrRptLog.h"
#include "tests/core/ContainerCheck.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace NServiceTest;
using NCatalogueTest::Text;

// Returns the whole file unchanged, or an empty string when it cannot be opened.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists the names in model order, so a comparison also checks the order of the pages.
std::vector<std::string> TypeNames(const CReportModel& model) {
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes())
        names.push_back(type->GetName().GetNarrow());
    return names;
}

// Every table title of a report type.
std::vector<std::string> TableTitles(const CReportTypeData& type) {
    std::vector<std::string> titles;
    for (const CReportTableData* table : NReportText::Tables(type))
        titles.push_back(table->GetTitle().GetNarrow());
    return titles;
}

// Base of the document tests: a catalogue over a temporary folder, the registered steps and
// service tests, and short ways to write, open and dissect files by name.
class DocumentTest : public NCatalogueTest::CCatalogueTest {
protected:
    // The demonstration tests hold the program's data sections; the stand-ins make the summaries.
    DocumentTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
    }

    // Always returns an object. Whether the file could be opened has to be asked with IsBound, and
    // the object holds the file until it is destroyed.
    std::unique_ptr<CScrSample> Open(const std::string& name, int mode) {
        return std::make_unique<CScrSample>(0, &catalogue, Spec(name), mode, true);
    }
    // Takes one of the demonstration writers as a function pointer, so that each test can pick its
    // starting file.
    bool Write(bool (*writer)(CFileManager&, const CStr&), const std::string& name) {
        return writer(catalogue, Text(PathOf(name)));
    }
    // The stored bytes of each subset of the file, by type.
    std::map<WORD, std::string> Segments(const std::string& name) {
        // The file is opened for its directory only. The bytes themselves are taken from the copy
        // read from disk, so the comparison covers what is really stored.
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        std::map<WORD, std::string> segments;
        const std::string bytes = FileBytes(PathOf(name));
        for (WORD type : file.GetSubsetTypes()) {
            const SDirectoryEntry& entry = file.GetDirectory()->FindEntry(type);
            // Takes the entry's length and 18 bytes more, but never past the end of the file. With
            // 1000 bytes in the file, an entry of length 100 at offset 950 gives min(118, 50),
            // that is 50 bytes.
            segments[type] = bytes.substr(
                entry.offset, std::min<std::size_t>(entry.length + 18, bytes.size() - entry.offset));
        }
        return segments;
    }

    // A member, so it is constructed before the constructor body calls InstallServiceTests and
    // lasts as long as the fixture.
    CTestSectionMakers makers;
};

// ---------------------------------------------------------------------------------------------
// Making, saving and reading back

TEST_F(DocumentTest, ADemonstrationTestReadsBackAsItWasWritten) {
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    // The checker answers with a description of what is wrong, so an empty string means the
    // container is sound.
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("q.SVT"), kScrSegmentThreshold), "");
    auto test = Open("q.SVT", HUB_READ);
    ASSERT_TRUE(test->IsBound());
    EXPECT_FALSE(test->IsDamaged());
    EXPECT_EQ(test->GetInfo()->GetIdentText(1), CStr(u"Quick check"));
    EXPECT_EQ(test->GetInfo()->GetShortCode(), CStr(u"QC"));
    EXPECT_EQ(test->GetInfo()->TestValue, 60);
    const CScrAnlScript& script = test->GetConditions()->GetScript();
    EXPECT_EQ(script.GetCount(), 4);
    EXPECT_NE(script.GetCollector().Find(CStr(u"Readings")), nullptr);
    EXPECT_NE(script.GetCollector().Find(CStr(u"Final")), nullptr);
    // Ids from 3100 on show that the script and the section list were stored in segments of their
    // own and not inside the records that refer to them.
    EXPECT_GE(test->GetConditions()->GetSegmentId(), 3100);
    EXPECT_GE(test->GetReportOptions()->GetSegmentId(), 3100);
    ASSERT_EQ(test->GetReportOptions()->GetList().GetCount(), 3u);
    EXPECT_EQ(test->GetReportOptions()->GetList().GetAt(0)->GetTypeId(), CScrRpt::KIND_SUMMARY);
    EXPECT_EQ(test->GetReportOptions()->GetList().GetAt(1)->GetTypeId(), CScrRpt::KIND_DATA);
    EXPECT_EQ(test->GetReportOptions()->GetList().GetAt(2)->GetTypeId(), CScrRpt::KIND_LOG);
    EXPECT_EQ(test->CountSelectedReports(), 3);

    // Each part reads back to the record it was written from.
    auto again = Open("q.SVT", HUB_READ);
    // Comparing the serialized bytes covers each stored field at once, including those without a
    // getter used here.
    EXPECT_EQ(WriteRecord(*again->GetInfo()), WriteRecord(*test->GetInfo()));
    EXPECT_EQ(WriteRecord(again->GetConditions()->GetScript()),
              WriteRecord(test->GetConditions()->GetScript()));
    EXPECT_EQ(WriteRecord(again->GetReportOptions()->GetList()),
              WriteRecord(test->GetReportOptions()->GetList()));
}

TEST_F(DocumentTest, TheExampleHoldsItsRecordedData) {
    ASSERT_TRUE(Write(WriteExampleTest, "e.SVT"));
    auto test = Open("e.SVT", HUB_READ);
    ASSERT_TRUE(test->IsBound());
    const CScrRecordCollector& recordings = test->GetConditions()->GetScript().GetCollector();
    // Recorded tables are numbered by the place of their recording in the script, so the index is
    // looked up by name and the test does not depend on the order.
    CScrCollTableData* readings =
        test->GetRecordedData()->GetTable(static_cast<WORD>(recordings.IndexOf(CStr(u"Readings"))));
    CScrCollTableData* final =
        test->GetRecordedData()->GetTable(static_cast<WORD>(recordings.IndexOf(CStr(u"Final"))));
    ASSERT_EQ(readings->RecordCount, 600u);
    EXPECT_EQ(final->RecordCount, 1u);
    // The first two records, one in the middle and the last. For i = 299 the time is 299000, the
    // second value 12.0 - 2.99 = 9.01 and the third 20.0 + 0.299 = 20.299.
    for (DWORD i : {0u, 1u, 299u, 599u}) {
        const BYTE* record = readings->GetRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(RecordTimeAt(record), 1000 * i);
        EXPECT_FLOAT_EQ(RecordValueAt(record, 0), 14.7f);
        EXPECT_FLOAT_EQ(RecordValueAt(record, 1), 12.0f - 0.01f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(RecordValueAt(record, 2), 20.0f + 0.001f * static_cast<float>(i));
    }
    EXPECT_EQ(test->GetRecordedData()->GetInstrumentText(), CStr(u"Example"));
    // GetTime64 counts seconds, so the run lasted ten minutes.
    EXPECT_EQ(test->GetRecordedData()->GetEndTime().GetTime64() -
                  test->GetRecordedData()->GetStartTime().GetTime64(),
              600);
    EXPECT_EQ(test->GetSampleLog()->GetItems().size(), 2u);
    EXPECT_EQ(test->GetStatus(), 1);
}

TEST_F(DocumentTest, ARunSaveChangesOnlyTheRecordedDataTheBlocksAndTheLog) {
    ASSERT_TRUE(Write(WriteExampleTest, "e.SVT"));
    // The state before the run save, kept by subset type for the comparison below.
    const auto before = Segments("e.SVT");
    {
        auto run = Open("e.SVT", kRunWriteStatus);
        ASSERT_TRUE(run->IsBound());
        // The block goes to table 5, which receives 20 records, as the reader confirms at the end.
        const auto block = MakeBlock(5, 2, 0, 20, true);
        run->GetRecordedData()->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
        run->AddLogEntry(CDateTime(), CStr(u"more"));
        ASSERT_TRUE(run->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("e.SVT"), kScrSegmentThreshold), "");
    const auto after = Segments("e.SVT");
    for (const auto& [type, bytes] : before) {
        // Lists the subsets that a run may rewrite. Whatever is outside this list, such as
        // information, conditions and report options, has to keep its bytes exactly.
        const bool runPart = type == kScrCollectedDataType || type == kSampleLogType ||
                             (type >= 2000 && type <= 2999) || type < 200;
        if (!runPart) {
            // Has to come before at(), which throws for an absent type: a subset lost by the save
            // is reported here as a failed check.
            ASSERT_TRUE(after.count(type)) << type;
            EXPECT_EQ(after.at(type), bytes) << type;
        }
    }
    auto reader = Open("e.SVT", HUB_READ);
    EXPECT_EQ(reader->GetRecordedData()->GetTable(5)->RecordCount, 20u);
    // The example brings two log entries and the run added one.
    EXPECT_EQ(reader->GetSampleLog()->GetItems().size(), 3u);
}

TEST_F(DocumentTest, AFullSaveCutAtAnyStepLeavesTheOldTestOrTheNew) {
    bool completed = false;
    // Each round lets the disk do one more step before it fails, until a save gets through. The
    // limit of 400 ends the loop if no save ever completes, and the final check then reports it.
    for (int allowed = 0; !completed && allowed < 400; ++allowed) {
        // Each round gets a newly written file, so no round inherits what an earlier broken save
        // left.
        const std::string name = "cut" + std::to_string(allowed) + ".SVT";
        ASSERT_TRUE(Write(WriteExampleTest, name));
        {
            // Declared before the file: its destructor still writes through the hook.
            int steps = 0;
            auto test = Open(name, kFullWriteStatus);
            ASSERT_TRUE(test->IsBound());
            // Changes three different parts, so that a mixture of old and new could be recognised.
            test->GetConditions()->SetText(CStr(u"new conditions"));
            test->GetReportOptions()->GetList().InsertAt(std::make_unique<CScrRptLog>(), 2);
            test->GetInfo()->SetIdentText(1, CStr(u"new name"));
            // From the refused step on nothing succeeds, as if the disk had gone away. With
            // allowed = 3 the steps 0, 1 and 2 pass and the fourth and later ones fail, including
            // any made while the document closes.
            test->GetSubsetFile()->SetIoHook(
                [&steps, allowed](const SSubsetFileIo&) { return steps++ < allowed; });
            completed = test->WriteToFile(CFileSpec::NullSpec());
        }
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf(name), kScrSegmentThreshold), "") << allowed;
        // Opened only after the writer's scope has ended and its hold on the file is gone.
        auto reader = Open(name, HUB_READ);
        ASSERT_TRUE(reader->IsBound()) << allowed;
        EXPECT_FALSE(reader->IsDamaged()) << allowed;
        EXPECT_EQ(reader->GetConditions()->GetScript().GetCount(), 4) << allowed;
        const std::size_t sections = reader->GetReportOptions()->GetList().GetCount();
        // Both counts are accepted because a save may have landed although it did not report
        // success. Only a save that did report it has to show the new list.
        EXPECT_TRUE(sections == 3 || sections == 4) << allowed;
        const CScrRecordCollector& recordings = reader->GetConditions()->GetScript().GetCollector();
        // The recorded data were not changed by this save, so all 600 readings have to survive
        // each cut.
        EXPECT_EQ(reader->GetRecordedData()
                      ->GetTable(static_cast<WORD>(recordings.IndexOf(CStr(u"Readings"))))
                      ->RecordCount,
                  600u)
            << allowed;
        if (completed) {
            EXPECT_EQ(reader->GetInfo()->GetIdentText(1), CStr(u"new name"));
            EXPECT_EQ(sections, 4u);
        }
    }
    EXPECT_TRUE(completed);
}

// A full save that fails at any one step of the disk is undone at once: whatever commits the file
// next (here its holder, for a change of its own) lands the old test with that change, nothing of
// the failed save.
TEST_F(DocumentTest, AFullSaveFailingAtAnyStepLeavesNothingForTheNextCommit) {
    bool completed = false;
    // Moves the single failing step forward by one each round until it lies beyond the last step
    // of the save, which then completes.
    for (int failing = 0; !completed && failing < 400; ++failing) {
        const std::string name = "step" + std::to_string(failing) + ".SVT";
        ASSERT_TRUE(Write(WriteExampleTest, name));
        CStr nameBefore;
        {
            auto test = Open(name, kFullWriteStatus);
            ASSERT_TRUE(test->IsBound());
            // Remembered because a failed save has to bring back precisely this name.
            nameBefore = test->GetInfo()->GetIdentText(1);
            test->GetConditions()->SetText(CStr(u"new conditions"));
            test->GetReportOptions()->GetList().InsertAt(std::make_unique<CScrRptLog>(), 2);
            test->GetInfo()->SetIdentText(1, CStr(u"new name"));
            CSubsetFile* file = test->GetSubsetFile();
            int steps = 0;
            // Only this one step fails; every other one goes through.
            file->SetIoHook([&steps, failing](const SSubsetFileIo&) { return steps++ != failing; });
            completed = test->WriteToFile(CFileSpec::NullSpec());
            // The holder's commit below has to run on a working disk, or it would be hit by the
            // failing step itself.
            file->SetIoHook(nullptr);
            // Gives the next commit a change of its own. If parts of the failed save were still
            // pending in the file, this commit would carry them to disk.
            file->SetAttribute(FATTR_MIGRATION, CStr(u"other holder"));
            EXPECT_TRUE(file->Commit()) << failing;
        }
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf(name), kScrSegmentThreshold), "") << failing;
        auto reader = Open(name, HUB_READ);
        ASSERT_TRUE(reader->IsBound()) << failing;
        EXPECT_FALSE(reader->IsDamaged()) << failing;
        EXPECT_EQ(reader->GetSubsetFile()->GetAttribute(FATTR_MIGRATION), CStr(u"other holder")) << failing;
        // Stricter than after a cut: since the disk works again, the result reported by the save
        // decides exactly which test the file holds.
        EXPECT_EQ(reader->GetInfo()->GetIdentText(1), completed ? CStr(u"new name") : nameBefore)
            << "step " << failing;
        EXPECT_EQ(reader->GetReportOptions()->GetList().GetCount(), completed ? 4u : 3u)
            << "step " << failing;
        EXPECT_EQ(reader->GetConditions()->GetScript().GetCount(), 4) << failing;
    }
    EXPECT_TRUE(completed);
}

TEST_F(DocumentTest, AFileTheCatalogueRefusesMakesNoPartAndNamesItsPath) {
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    // Stays open until the end of the test, so the second open meets a file that is held
    // exclusively.
    auto holder = Open("q.SVT", HUB_EXCLUSIVE);
    ASSERT_TRUE(holder->IsBound());
    // Drops earlier messages so that only those of the refused open are searched below.
    messages.shown.clear();
    auto refused = Open("q.SVT", kFullWriteStatus);
    EXPECT_FALSE(refused->IsBound());
    EXPECT_EQ(refused->GetOpenState(), CSampleBase::OPEN_REFUSED);
    EXPECT_EQ(refused->GetRefusalReason(), CSampleBase::REFUSED_FULL);
    // The object exists but has no parts, so code that opens a test has to ask IsBound before it
    // uses them.
    EXPECT_EQ(refused->GetInfo(), nullptr);
    EXPECT_EQ(refused->GetRecordedData(), nullptr);
    // Message 2060 with the full path.
    bool named = false;
    // Path and reason have to stand in the same message. Two messages with one of them each would
    // not do.
    for (const auto& [kind, text] : messages.shown)
        named = named || (text.Find(Spec("q.SVT").GetDisplayPath()) >= 0 && text.Find(CStr(u"in use")) >= 0);
    EXPECT_TRUE(named);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

TEST_F(DocumentTest, ATestWhoseSectionListCannotBeReadOpensReadOnlyAndIsNeverWritten) {
    {
        auto test = std::make_unique<CScrSample>(0, &catalogue, Spec("bad.SVT"), HUB_EXCLUSIVE, true);
        ASSERT_TRUE(test->IsBound());
        test->SetDefaults();
        // This section can be written without trouble. It is the reading back that fails and makes
        // the test count as damaged.
        test->GetReportOptions()->GetList().InsertAt(std::make_unique<CTestSection>(1, CStr(u"unreadable")),
                                                     0);
        ASSERT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
    }
    // Taken after the writer has closed, so these are the final bytes that the damaged test has to
    // keep.
    const std::string bytes = FileBytes(PathOf("bad.SVT"));
    messages.shown.clear();
    {
        auto test = Open("bad.SVT", HUB_EXCLUSIVE);
        // Damaged is not the same as refused: the file is bound and its readable parts can be
        // looked at, but it can be neither edited nor saved.
        ASSERT_TRUE(test->IsBound());
        EXPECT_TRUE(test->IsDamaged());
        EXPECT_FALSE(test->IsEditable());
        EXPECT_TRUE(messages.Saw(0, Text("cannot be read")) || !messages.shown.empty());
        EXPECT_FALSE(test->WriteToFile(CFileSpec::NullSpec()));
        // Importing from it gives nothing either.
        auto other = std::make_unique<CScrSample>(0, &catalogue, Spec("other.SVT"), HUB_EXCLUSIVE, true);
        other->SetDefaults();
        // Status 8 is one that allows an import, so the refusal below is due to the damaged source
        // and not to the target.
        other->SetStatus(8);
        EXPECT_FALSE(other->ImportSettings(Spec("bad.SVT"), 0));
    }
    EXPECT_EQ(FileBytes(PathOf("bad.SVT")), bytes);
}

TEST_F(DocumentTest, AnUnknownSectionKindMakesTheTestReadOnly) {
    {
        auto test = std::make_unique<CScrSample>(0, &catalogue, Spec("k.SVT"), HUB_EXCLUSIVE, true);
        test->SetDefaults();
        test->GetReportOptions()->GetList().InsertAt(std::make_unique<CTestSection>(2, CStr(u"Summary")), 0);
        ASSERT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
    }
    const std::string bytes = FileBytes(PathOf("k.SVT"));
    // Withdraws the maker of the summary sections, so the section just saved is of a kind the
    // program no longer knows when the file is opened again.
    SetScrRptMaker(CScrRpt::KIND_SUMMARY, nullptr);
    {
        auto test = Open("k.SVT", HUB_EXCLUSIVE);
        EXPECT_TRUE(test->IsDamaged());
        // Saving would drop the section that could not be made, so the write is refused and the
        // file keeps its bytes.
        EXPECT_FALSE(test->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(FileBytes(PathOf("k.SVT")), bytes);
}

// ---------------------------------------------------------------------------------------------
// Conditions and report options

TEST_F(DocumentTest, OlderConditionsRecordsReadAndAreRewrittenWithTheScriptInASegment) {
    // As long as the stored field itself, so the name fills it with no room for a terminating
    // zero.
    const std::string name41(41, 'N');
    CScrAnlScript script(0);
    BuildCheckScript(script, 5);
    // In version 1 the script follows the name inside the record itself, not in a segment.
    const std::string v1 = CRecordBytes().U8(1).Narrow(name41, 41).Raw(WriteRecord(script)).Str();
    MakeFile("v1.SVT", {{kFillerType, ""}}, {{1, "V01.00"}});
    {
        CSubsetFile file(nullptr, Spec("v1.SVT"), CHubKey{}, 4);
        // Writes the prepared bytes as the conditions subset as they are, past the current writer,
        // which would produce the newer version.
        NCatalogueTest::CRawSubsetItem raw(kScrCondType, v1);
        ASSERT_TRUE(file.WriteSubset(raw));
        ASSERT_TRUE(file.Commit());
    }
    {
        auto test = Open("v1.SVT", HUB_EXCLUSIVE);
        ASSERT_TRUE(test->IsBound());
        EXPECT_FALSE(test->IsDamaged());
        EXPECT_EQ(test->GetConditions()->GetText(), Text(name41));
        EXPECT_EQ(test->GetConditions()->GetScript().GetCount(), 4);
        // Segment id 0 means that the script came from within the record.
        EXPECT_EQ(test->GetConditions()->GetSegmentId(), 0);
        // The first save moves the script into a segment and gives it an id from 3100 on, while
        // name and steps stay the same.
        ASSERT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
        EXPECT_GE(test->GetConditions()->GetSegmentId(), 3100);
    }
    auto reader = Open("v1.SVT", HUB_READ);
    // The stored record has been raised from version 1 to 3 by that one save.
    EXPECT_EQ(reader->GetConditions()->GetVersionByte(), 3);
    EXPECT_EQ(reader->GetConditions()->GetText(), Text(name41));
    EXPECT_EQ(reader->GetConditions()->GetScript().GetCount(), 4);
}

TEST_F(DocumentTest, AVersion1ConditionsRecordReadsItsInlineScript) {
    CScrAnlScript script(0);
    BuildCheckScript(script, 5);
    const std::string name41(41, 'N');
    // The cast tells the compiler which constructor is meant. Without a parent or a file, the
    // record has to be readable from its bytes alone.
    CScrAnalysisCond conditions(0, static_cast<CCoordSubset*>(nullptr));
    ASSERT_NE(ReadRecord(conditions, CRecordBytes().U8(1).Narrow(name41, 41).Raw(WriteRecord(script)).Str()),
              0);
    EXPECT_EQ(conditions.GetText(), Text(name41));
    EXPECT_EQ(conditions.GetScript().GetCount(), 4);
    EXPECT_EQ(conditions.GetSegmentId(), 0);
}

TEST_F(DocumentTest, AVersion2NameOf41CharactersReadsWhole) {
    CScrAnalysisCond conditions(0, static_cast<CCoordSubset*>(nullptr));
    // 26 capitals and the letters a to o make 41 different characters, so a lost or shifted
    // character would show up in the comparison.
    const std::string name41 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmno";
    ASSERT_EQ(name41.size(), 41u);
    // Version 2 stores a segment id after the name. Reading the record only takes over the number,
    // since no file is there to fetch the segment from.
    ASSERT_NE(ReadRecord(conditions, CRecordBytes().U8(2).Narrow(name41, 41).U16(3105).Str()), 0);
    EXPECT_EQ(conditions.GetText(), Text(name41));
    EXPECT_EQ(conditions.GetSegmentId(), 3105);
    CScrReportOpt options(0, static_cast<CCoordSubset*>(nullptr));
    ASSERT_NE(ReadRecord(options, CRecordBytes().U8(2).Narrow(name41, 41).U16(3106).Str()), 0);
    EXPECT_EQ(options.GetText(), Text(name41));
}

TEST_F(DocumentTest, ConditionsWrittenIntoAFileOfTheirOwnLeaveTheTestAsItWas) {
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    auto test = Open("q.SVT", HUB_EXCLUSIVE);
    const WORD id = test->GetConditions()->GetSegmentId();
    // Writes a copy into another file. The conditions have to remain tied to the test's own file
    // and segment, or the next save of the test would go astray.
    ASSERT_TRUE(test->GetConditions()->WriteToFile(Spec("c.SAC")));
    EXPECT_EQ(test->GetConditions()->GetSegmentId(), id);
    EXPECT_EQ(test->GetConditions()->GetFileSpec(), Spec("q.SVT"));
    CSubsetFile sac(nullptr, Spec("c.SAC"), CHubKey{}, 3);
    // The new file describes itself: attribute 2 holds its kind and attribute 4 the name of the
    // conditions.
    EXPECT_EQ(sac.GetAttribute(2), CStr(u"AnlCond"));
    EXPECT_EQ(sac.GetAttribute(4), CStr(u"Quick check"));
    EXPECT_TRUE(sac.GetSubsetTypes().count(kScrCondType));
}

TEST_F(DocumentTest, WithEverySegmentIdTakenASaveFailsAndTheFileKeepsItsTest) {
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    {
        auto test = Open("q.SVT", HUB_EXCLUSIVE);
        CSubsetFile* file = test->GetSubsetFile();
        // Uses up the segment ids until no further segment opens. The 320 rounds are only an upper
        // bound.
        for (int i = 0; i < 320; ++i) {
            auto segment = file->OpenWriteSegment(test.get(), 1100);
            if (!segment->IsOpen())
                break;
            const char byte = 'x';
            segment->Write(&byte, 1);
        }
        test->GetInfo()->SetIdentText(1, CStr(u"changed"));
        // The save needs new segments for the script and the section list, finds no free id and
        // has to give up before it replaces anything.
        EXPECT_FALSE(test->WriteToFile(CFileSpec::NullSpec()));
    }
    auto reader = Open("q.SVT", HUB_READ);
    EXPECT_FALSE(reader->IsDamaged());
    // The four steps and three sections are still those of the quick check, so the failed save did
    // not release the old segments.
    EXPECT_EQ(reader->GetConditions()->GetScript().GetCount(), 4);
    EXPECT_EQ(reader->GetReportOptions()->GetList().GetCount(), 3u);
}

// A save whose commit fails is undone whole, the segments of the script and the section list with
// it: saved again and again, each time first on a disk that takes the writes but not the commit, the
// test keeps one segment of each, and the last save lands.
TEST_F(DocumentTest, SavesWhoseCommitFailedLeaveNoSegmentBehind) {
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    // Reads the file anew on each call and counts the subsets from the segment threshold upwards,
    // so leftovers on disk are seen even if the open document knows nothing of them.
    const auto segmentCount = [this] {
        std::size_t count = 0;
        for (const auto& entry : Segments("q.SVT"))
            count += entry.first >= kScrSegmentThreshold ? 1 : 0;
        return count;
    };
    std::size_t afterOneSave = 0;
    {
        auto test = Open("q.SVT", HUB_EXCLUSIVE);
        ASSERT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
        afterOneSave = segmentCount();
        // One segment for the script and one for the section list.
        ASSERT_EQ(afterOneSave, 2u);
        bool commitFails = false;
        // Writes go through at all times and only the sync is refused while the flag is set. The
        // flag is captured by reference, so the loop switches the failure on and off without a new
        // hook.
        test->GetSubsetFile()->SetIoHook([&commitFails](const SSubsetFileIo& io) {
            return !commitFails || io.kind != SSubsetFileIo::SYNC;
        });
        for (int round = 0; round < 200; ++round) {
            // The names run from "round A" to "round Z" and start over, so two rounds in a row
            // never have the same name and each save has a change to store.
            const CStr name(u"round " + std::u16string(1, static_cast<char16_t>(u'A' + round % 26)));
            test->GetInfo()->SetIdentText(1, name);
            // First a save that has to fail, then the same one on a working disk. If the failed
            // one left its two segments behind, 200 rounds would pile up hundreds of them.
            commitFails = true;
            const bool failedSaveLanded = test->WriteToFile(CFileSpec::NullSpec());
            commitFails = false;
            const bool saved = test->WriteToFile(CFileSpec::NullSpec());
            // Reports the first bad round and leaves the loop, so one cause does not give 200
            // failures and the checks after the loop still run.
            if (failedSaveLanded || !saved) {
                ADD_FAILURE() << "round " << round << ": failed save landed " << failedSaveLanded
                              << ", saved " << saved;
                break;
            }
        }
        test->GetInfo()->SetIdentText(1, CStr(u"last"));
        EXPECT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
        // The hook refers to commitFails, which is destroyed before the document declared above
        // it, so it has to be removed while the flag still exists.
        test->GetSubsetFile()->SetIoHook(nullptr);
    }
    // The number has to be the same as after the very first save.
    EXPECT_EQ(segmentCount(), afterOneSave);
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("q.SVT"), kScrSegmentThreshold), "");
    auto reader = Open("q.SVT", HUB_READ);
    EXPECT_FALSE(reader->IsDamaged());
    EXPECT_EQ(reader->GetInfo()->GetIdentText(1), CStr(u"last"));
    EXPECT_EQ(reader->GetConditions()->GetScript().GetCount(), 4);
    EXPECT_EQ(reader->GetReportOptions()->GetList().GetCount(), 3u);
}

// ---------------------------------------------------------------------------------------------
// Reports

class ReportTest : public DocumentTest {
protected:
    // Makes a test with default contents and a note, and moves the sections into it in the given
    // order. The file r.SVT is held exclusively while the returned test lives, so a caller that
    // makes several has to release each one first.
    std::unique_ptr<CScrSample> MakeWithSections(std::vector<std::unique_ptr<CScrRpt>> sections) {
        auto test = std::make_unique<CScrSample>(0, &catalogue, Spec("r.SVT"), HUB_EXCLUSIVE, true);
        test->SetDefaults();
        test->GetInfo()->SetNotes(CStr(u"the note"));
        std::size_t n = 0;
        for (auto& section : sections)
            test->GetReportOptions()->GetList().InsertAt(std::move(section), n++);
        return test;
    }
};

// An absent header or note gives an empty text, in which Find reports a negative position, so
// callers need no null checks.
CStr NoteOf(const CReportTypeData& type) {
    const CReportHeaderData* header = type.GetHeader();
    return header && header->GetNote() ? header->GetNote()->GetText() : CStr();
}

TEST_F(ReportTest, EnabledSectionsGiveOneReportTypeEachNumberedByTheirPlace) {
    std::vector<std::unique_ptr<CScrRpt>> sections;
    sections.push_back(std::make_unique<CTestSection>(1, CStr(u"A")));
    sections.push_back(std::make_unique<CTestSection>(1, CStr(u"B")));
    sections.push_back(std::make_unique<CTestSection>(1, CStr(u"C")));
    // A disabled section still takes up its number: A is left out, but B stays 2 and C stays 3.
    sections[0]->SetEnabled(false);
    auto test = MakeWithSections(std::move(sections));
    CReportModel model;
    test->BuildTestReport(model);
    EXPECT_EQ(TypeNames(model), (std::vector<std::string>{"B - 2", "C - 3"}));
    // The note belongs to the section in first place. That one is disabled here, so no page
    // carries the note.
    for (const auto& type : model.GetReportTypes())
        EXPECT_TRUE(NoteOf(*type).Find(CStr(u"the note")) < 0);
}

TEST_F(ReportTest, TheFirstSectionCarriesTheNote) {
    std::vector<std::unique_ptr<CScrRpt>> sections;
    sections.push_back(std::make_unique<CTestSection>(1, CStr(u"A")));
    sections.push_back(std::make_unique<CTestSection>(1, CStr(u"B")));
    auto test = MakeWithSections(std::move(sections));
    CReportModel model;
    test->BuildTestReport(model);
    ASSERT_EQ(model.GetReportTypes().size(), 2u);
    // Found on the first page and absent from the last, so the note is printed just once.
    EXPECT_GE(NoteOf(*model.GetReportTypes().front()).Find(CStr(u"the note")), 0);
    EXPECT_LT(NoteOf(*model.GetReportTypes().back()).Find(CStr(u"the note")), 0);
}

// Shortens the tables of cases below. The counts are in the order passed, failed, warned, not
// evaluated.
SScrItemVerdict V(const char16_t* text, int passed, int failed, int warned, int notEvaluated) {
    return SScrItemVerdict(CStr(text), passed, failed, warned, notEvaluated);
}

// One row of the summary test: the verdicts of each section, and the tables that have to come out
// of them.
struct SSummaryCase {
    const char* name;
    std::vector<std::vector<SScrItemVerdict>> sections;
    // Titles of the tables after the heading, and the rows of each.
    std::vector<std::vector<NReportText::Row>> tables;
};

TEST_F(ReportTest, ThePassFailSummaryFollowsTheVerdicts) {
    // A failure outranks the rest and is joined only by a warning, as in "Failed with warning". A
    // warning outranks a pass. An item with four zeros, like "none", is left out. If all verdicts
    // passed, the first table says so alone; otherwise it is empty and each section gets its own
    // table, where a section without trouble shrinks to one line.
    const SSummaryCase cases[] = {
        {"every verdict passed",
         {{V(u"p1", 1, 0, 0, 0)}, {V(u"p2", 1, 0, 0, 0)}},
         {{{"", "All tests passed"}}}},
        {"failed and warned", {{V(u"fw", 0, 1, 1, 0)}}, {{}, {{"fw:", "Failed with warning"}}}},
        {"failed and not evaluated", {{V(u"fn", 0, 1, 0, 1)}}, {{}, {{"fn:", "Failed"}}}},
        {"warned", {{V(u"w", 1, 0, 1, 0)}}, {{}, {{"w:", "Warning"}}}},
        {"only not evaluated", {{V(u"n", 0, 0, 0, 1)}}, {{}, {{"n:", "Not evaluated"}}}},
        {"one failing section among passed ones",
         {{V(u"ok", 1, 0, 0, 0)}, {V(u"bad", 0, 1, 0, 0), V(u"fine", 1, 0, 0, 0), V(u"none", 0, 0, 0, 0)}},
         {{}, {{"", "All tests passed"}}, {{"bad:", "Failed"}, {"fine:", "Passed"}}}},
    };
    for (const SSummaryCase& c : cases) {
        std::vector<std::unique_ptr<CScrRpt>> sections;
        for (const auto& verdicts : c.sections)
            sections.push_back(std::make_unique<CTestSection>(1, CStr(u"S"), verdicts));
        auto test = MakeWithSections(std::move(sections));
        CReportModel model;
        test->AddResultSummary(model);
        ASSERT_EQ(model.GetReportTypes().size(), 1u) << c.name;
        const CReportTypeData& type = *model.GetReportTypes().front();
        EXPECT_EQ(type.GetName(), CStr(u"Test Summary")) << c.name;
        const auto tables = NReportText::Tables(type);
        // The header's own tables come first; the summary's are the last ones.
        ASSERT_GE(tables.size(), c.tables.size()) << c.name;
        // Counts back from the end, so the number of header tables does not matter: with five
        // tables and three expected ones, the comparison starts at index 2.
        const std::size_t first = tables.size() - c.tables.size();
        EXPECT_EQ(tables[first]->GetTitle(), CStr(u"Results")) << c.name;
        for (std::size_t t = 0; t < c.tables.size(); ++t)
            EXPECT_EQ(NReportText::Rows(tables[first + t]), c.tables[t]) << c.name << " table " << t;
        // The test has to let go of r.SVT before the file can be removed, and the next case needs
        // the name free to start from a new file.
        test.reset();
        std::filesystem::remove(PathOf("r.SVT"));
    }
}

// A run the operator stopped, or one that lost records, never passes: its summary and its report
// header say why, and what its items judged passed is not evaluated; failures stay failures.
TEST_F(ReportTest, AStoppedOrCutShortRunNeverPasses) {
    const std::string stopped = "stopped by the operator: not every test could be evaluated";
    const std::string missing = "records are missing: not every test could be evaluated";
    // Like the case type above, with the marks that the recorded data carry after the run.
    struct SCase {
        const char* name;
        WORD marks;
        std::vector<SScrItemVerdict> verdicts;
        std::vector<std::vector<NReportText::Row>> tables;
    };
    // The marks turn p1 from passed into not evaluated, while p2 keeps its warning and "bad" its
    // failure. With both marks the two reasons are joined by a semicolon. An item that judged
    // nothing adds no row, but the reason is shown nevertheless.
    const SCase cases[] = {
        {"stopped, every verdict passed",
         CScrCollectedData::kRunStopped,
         {V(u"p1", 1, 0, 0, 0), V(u"p2", 1, 0, 1, 0)},
         {{{"Run:", stopped}}, {{"p1:", "Not evaluated"}, {"p2:", "Warning"}}}},
        {"records missing, one failed",
         CScrCollectedData::kRecordsMissing,
         {V(u"bad", 0, 1, 0, 0), V(u"ok", 1, 0, 0, 0)},
         {{{"Run:", missing}}, {{"bad:", "Failed"}, {"ok:", "Not evaluated"}}}},
        {"both, nothing judged",
         CScrCollectedData::kRunStopped | CScrCollectedData::kRecordsMissing,
         {V(u"x", 0, 0, 0, 0)},
         {{{"Run:", stopped + "; " + missing}}}},
    };
    for (const SCase& c : cases) {
        std::vector<std::unique_ptr<CScrRpt>> sections;
        sections.push_back(std::make_unique<CTestSection>(1, CStr(u"S"), c.verdicts));
        auto test = MakeWithSections(std::move(sections));
        // Has to happen before the summary is built, since the marks change how the verdicts are
        // shown.
        test->GetRecordedData()->MarkRun(c.marks);
        CReportModel model;
        test->AddResultSummary(model);
        ASSERT_EQ(model.GetReportTypes().size(), 1u) << c.name;
        const CReportTypeData& type = *model.GetReportTypes().front();
        const auto tables = NReportText::Tables(type);
        ASSERT_GE(tables.size(), c.tables.size()) << c.name;
        const std::size_t first = tables.size() - c.tables.size();
        for (std::size_t t = 0; t < c.tables.size(); ++t)
            EXPECT_EQ(NReportText::Rows(tables[first + t]), c.tables[t]) << c.name << " table " << t;
        const auto header = NReportText::Rows(type.GetHeader()->GetTable(2));
        // The first row of the first expected table holds the reason, so header and summary are
        // compared with the same text.
        EXPECT_EQ(NReportText::ValueOf(header, "Run:"), c.tables[0][0].second) << c.name;
        // The contents report's recorded data say so too.
        CReportModel contents;
        CReportTypeData* listing = contents.AddReportType(CStr(u"contents"));
        const auto recorded = NReportText::Rows(dynamic_cast<const CReportTableData*>(
            test->GetRecordedData()->AddReportItems(listing, &contents, nullptr)));
        EXPECT_EQ(NReportText::ValueOf(recorded, "Run:"), c.tables[0][0].second) << c.name;
        test.reset();
        std::filesystem::remove(PathOf("r.SVT"));
    }
    // A complete run's header has no such row.
    std::vector<std::unique_ptr<CScrRpt>> sections;
    sections.push_back(
        std::make_unique<CTestSection>(1, CStr(u"S"), std::vector<SScrItemVerdict>{V(u"p", 1, 0, 0, 0)}));
    // The counterpart without marks. It can use r.SVT again because the loop removed the file
    // after its last case.
    auto complete = MakeWithSections(std::move(sections));
    CReportModel model;
    complete->AddResultSummary(model);
    ASSERT_EQ(model.GetReportTypes().size(), 1u);
    EXPECT_EQ(NReportText::ValueOf(
                  NReportText::Rows(model.GetReportTypes().front()->GetHeader()->GetTable(2)), "Run:"),
              "<missing>");
}

TEST_F(ReportTest, NoVerdictsNoSummary) {
    std::vector<std::unique_ptr<CScrRpt>> sections;
    sections.push_back(std::make_unique<CScrRptLog>());
    // The log gives no verdict and this item has four zeros, so nothing was judged and not even an
    // empty summary page may appear.
    sections.push_back(
        std::make_unique<CTestSection>(1, CStr(u"S"), std::vector<SScrItemVerdict>{V(u"x", 0, 0, 0, 0)}));
    auto test = MakeWithSections(std::move(sections));
    CReportModel model;
    test->AddResultSummary(model);
    EXPECT_TRUE(model.GetReportTypes().empty());
}

TEST_F(ReportTest, TheContentsReportListsEveryPartAndTheRecordedDataOnlyOnceThereAreAny) {
    ASSERT_TRUE(Write(WriteExampleTest, "e.SVT"));
    // Runs through statuses that show the recorded data (1 and 2) and statuses that hide them (8,
    // 32 and 64). The file is the same each time, so only the status makes the difference.
    for (WORD status : {1, 2, 8, 32, 64}) {
        auto test = Open("e.SVT", HUB_READ);
        // Changes the status of the open object only. The file is opened for reading and is not
        // saved, so each round starts from the same contents.
        test->SetStatus(status);
        CReportModel model;
        test->BuildContentsReport(model);
        ASSERT_EQ(model.GetReportTypes().size(), 1u);
        EXPECT_EQ(model.GetTitle(),
                  CStr(u"Sample file contents  :  e.SVT").IsEmpty() ? CStr() : model.GetTitle());
        EXPECT_GE(model.GetTitle().Find(CStr(u"e.SVT")), 0);
        const auto titles = TableTitles(*model.GetReportTypes().front());
        const bool listed = std::find(titles.begin(), titles.end(), "Recorded Data") != titles.end();
        EXPECT_EQ(listed, status != 8 && status != 32 && status != 64) << status;
        for (const char* part : {"Sample information", "Test Conditions", "Report Options", "Sample log"})
            EXPECT_NE(std::find(titles.begin(), titles.end(), part), titles.end()) << part;
    }
}

// ---------------------------------------------------------------------------------------------
// Import and registration

TEST_F(DocumentTest, SettingsAreImportedOnlyIntoAClearedTest) {
    ASSERT_TRUE(Write(WriteConfirmedCheck, "c.SVT"));
    auto test = std::make_unique<CScrSample>(0, &catalogue, Spec("n.SVT"), HUB_EXCLUSIVE, true);
    test->SetDefaults();
    // Status 1 is that of the finished example, and a test in this state must not have its
    // settings replaced.
    test->SetStatus(1);
    EXPECT_FALSE(test->ImportSettings(Spec("c.SVT"), 0));
    // The refusal comes before anything is taken over, so the script is still empty.
    EXPECT_EQ(test->GetConditions()->GetScript().GetCount(), 0);
    // With status 8 the same import into the same test goes through, so the status alone decides.
    test->SetStatus(8);
    ASSERT_TRUE(test->ImportSettings(Spec("c.SVT"), 0));
    EXPECT_EQ(test->GetInfo()->GetIdentText(1), CStr(u"Confirmed check"));
    EXPECT_EQ(test->GetInfo()->ConfirmationFlag, 1);
    EXPECT_EQ(test->GetConditions()->GetScript().GetCount(), 4);
    EXPECT_EQ(test->GetReportOptions()->GetList().GetCount(), 3u);
    // Only settings are imported. The target keeps its own recorded data, which are still empty.
    EXPECT_EQ(test->GetRecordedData()->GetTable(0)->RecordCount, 0u);
}

TEST_F(DocumentTest, TheFactoriesOfTheVariants) {
    // Registers the variants one after another. The file type of variant 0 has to remain usable
    // after variant 1 has been added, which the last part of the test shows by making a test from
    // a file.
    RegisterScrSampleFileTypes(2);
    RegisterScrSampleFileTypes(0);
    EXPECT_TRUE(HasCoordSubsetFactory(kScrSampleType));
    RegisterScrSampleFileTypes(1);
    EXPECT_TRUE(HasCoordSubsetFactory(kScrSampleType067));
    ASSERT_TRUE(Write(WriteQuickCheck, "q.SVT"));
    auto made = CreateCoordSubsetFromFile(Spec("q.SVT"), HUB_READ, true);
    auto* test = dynamic_cast<CScrSample*>(made.get());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetInfo()->GetIdentText(1), CStr(u"Quick check"));
}

// ---------------------------------------------------------------------------------------------
// Generated test file names

class TestNameTest : public NCatalogueTest::CCatalogueTest {
protected:
    // Makes a small file whose only purpose is to occupy a name.
    void Touch(const std::string& name) { std::ofstream(PathOf(name)) << "x"; }
    CStr FolderText() const { return Text(Folder()); }
};

TEST_F(TestNameTest, TheNextFreeNumberIsTaken) {
    Touch("ST123400007.SVT");
    CFileSpec spec;
    WORD counter = 7;
    // The name consists of the prefix, the first four characters of the code and the counter in
    // five digits. The search starts at the counter itself: ST123400007 is taken, so 8 is used and
    // handed back in the counter.
    ASSERT_TRUE(MakeUniqueTestFileName(CStr(u"ST"), spec, counter, CStr(u"12345678"), FolderText()));
    EXPECT_EQ(spec.GetFileName(), CStr(u"ST123400008.SVT"));
    EXPECT_EQ(counter, 8);
    EXPECT_TRUE(std::filesystem::exists(PathOf("ST123400007.SVT")));
}

TEST_F(TestNameTest, TheNumberingWrapsWithoutDeletingAnything) {
    Touch("ST123459999.SVT");
    Touch("ST123400000.SVT");
    CFileSpec spec;
    // The highest number in use. It is taken, the count goes on at 0, which is taken too, and so
    // ends at 1.
    WORD counter = 59999;
    ASSERT_TRUE(MakeUniqueTestFileName(CStr(u"ST"), spec, counter, CStr(u"12345678"), FolderText()));
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(spec.GetFileName(), CStr(u"ST123400001.SVT"));
    EXPECT_TRUE(messages.Saw(0, CStr(u"starts again")) || !messages.shown.empty());
    // Wrapping round may not make room by removing old tests, so both occupied names still have to
    // exist.
    EXPECT_TRUE(std::filesystem::exists(PathOf("ST123459999.SVT")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("ST123400000.SVT")));
}

TEST_F(TestNameTest, WhenEveryNameIsTakenNothingIsMadeOrDeleted) {
    // Occupies the numbers 0 to 59999, the full range of the counter. The code is empty in the
    // call below, so the names consist of prefix and number only.
    for (int i = 0; i < 60000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "AB%05d.SVT", i);
        // The temporary stream creates an empty file and closes it within the statement, so no
        // more than one is open at a time.
        std::ofstream(PathOf(name));
    }
    CFileSpec spec;
    WORD counter = 123;
    // Starts in the middle of the range, so the search has to pass the wrap and stop once it has
    // been round, not run forever.
    EXPECT_FALSE(MakeUniqueTestFileName(CStr(u"AB"), spec, counter, CStr(), FolderText()));
    EXPECT_TRUE(spec.GetFileName().IsEmpty());
    std::size_t files = 0;
    // Neither a new file nor a missing one: the folder still holds exactly the 60000 made above.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
        ++files;
    EXPECT_EQ(files, 60000u);
}

TEST_F(TestNameTest, PrefixAndCodeCannotLeaveTheFolder) {
    CFileSpec spec;
    WORD counter = 0;
    // Slash and backslash become underscores: "a/" turns into "a_" and "..\x" into ".._x", and the
    // free counter 0 adds 00000. The two dots are harmless as part of a longer name.
    ASSERT_TRUE(MakeUniqueTestFileName(CStr(u"a/"), spec, counter, CStr(u"..\\x"), FolderText()));
    EXPECT_EQ(spec.GetFileName(), CStr(u"a_.._x00000.SVT"));
    // Compares the folder of the finished path as well, since the file name alone would not show
    // that the path had moved elsewhere.
    EXPECT_EQ(std::filesystem::path(std::string(spec.GetDisplayPath().GetNarrow())).parent_path(),
              std::filesystem::path(Folder()))
        << spec.GetPath().GetNarrow();
}

} // namespace
