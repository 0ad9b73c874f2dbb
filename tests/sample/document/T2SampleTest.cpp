/*
 * Exercises the sample document end to end: files are written through the document classes,
 * closed, then opened again or read as raw bytes to see what a save did and did not touch. The
 * fixture registers the document kinds, builds a standard sample file and reads segments, types
 * and attributes back from the disk independently of the document objects. Most tests follow one
 * path: make a file, open it in some mode, change parts, save, release the document and compare.
 * Documents usually live in inner scopes or are reset before the next step, so that a later reader
 * meets the committed file and not an object still holding it. The last tests cover what other
 * code draws from a sample: run facts, a blank correction and the report text.
 */
#include "sample/document/T2Sample.h"
#include "ReportTextSupport.h"
#include "SampleTestSupport.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetOptions.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/FileFamilies.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/core/SmallFileSystem.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using NCatalogueTest::Text;

// A fixed time keeps the log entries the same from run to run. A later entry is made by adding
// seconds to it, as the run test does with 60.
constexpr std::time_t kStamp = 1700000000;

// Each test gets a fresh fixture, so registration runs before every test body. The helpers take a
// bare file name and resolve it through the base fixture, with Spec for the document classes and
// PathOf for plain file access, so both ways lead to the same file.
class T2SampleTest : public NCatalogueTest::CCatalogueTest {
protected:
    // The families and the blank opener are process-wide: what the other tests of this program
    // find is put back afterwards.
    T2SampleTest() : m_context(GetCurrentSubsetOptions()) {
        // As the program starts.
        RegisterSampleDocuments();
    }
    // GoogleTest destroys the fixture after a failed assertion too, so the process-wide state is
    // put back however the test ends. This body runs before the base fixture is torn down.
    ~T2SampleTest() override {
        RestoreCurrentSubsetOptions(m_context);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // The mode goes through unchanged. The tests use HUB_READ for looking, HUB_EXCLUSIVE for
    // editing, kRunWriteStatus for the save of a run and kFullWriteStatus for a full save. The
    // caller owns the document, and its lifetime decides when the file is let go.
    std::unique_ptr<CT2Sample> Open(const std::string& name, int mode) {
        return CreateT2Sample(Spec(name), mode);
    }

    // A sample with something in every part, saved whole and checked.
    void MakeSample(const std::string& name, WORD status = SAMPLE_HIGH_PRESSURE_DATA) {
        // A new document as the program makes one: through the registered kinds.
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        // The cast only borrows the pointer: "made" keeps ownership and destroys the document when
        // the helper returns, so tests must open the file again to work with it.
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        // A fatal assertion in a helper returns from the helper only. The calling test carries on
        // and will then fail on its own checks of the file. The null test must come first, as a
        // failed cast gives a null pointer.
        ASSERT_TRUE(sample && sample->IsBound());
        ASSERT_TRUE(sample->IsComplete());
        sample->SetDefaults();
        sample->SetText(Text("Alumina 7"));
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(1.25);
        sample->GetT2SampleInfo()->SetMethodText(Text("Standard method"));
        sample->GetReportOptions()->SetText(Text("Full report"));
        sample->GetAnalysisCond()->SetText(Text("Conditions A"));
        sample->GetPenetrometerProp()->SetText(Text("Pen 12"));
        CT2CollectedData* data = sample->GetT2CollectedData();
        data->SetLowPressureSerial(Text("LP-1"));
        // Exactly two points go in, and the counts expected in later tests build on them: 3 after
        // one more, 2 + 410 after the batches of the long run. Adding a point here means changing
        // those numbers.
        data->AddRunPoint(1.5, 10.0, 1000, false);
        data->AddRunPoint(20.0, 40.0, 2000, false);
        // The count is refreshed once the points are in and before the save. The status test does
        // the same after clearing points, since what is saved for a sample under analysis depends
        // on whether it has low pressure points.
        data->UpdateLowPressurePointCount();
        sample->AddLogEntry(CDateTime(kStamp), Text("made"));
        sample->SetStatus(status);
        // A null spec means the document's own file, which is why the next check looks at the path
        // of the same name.
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        // The checker answers with an empty string when it finds nothing to report. Comparing with
        // "" makes a failure print its findings.
        ASSERT_EQ(NContainerCheck::CheckContainerFile(PathOf(name)), "");
    }

    // The bytes of a subset's segment as they lie in the file.
    std::string SegmentBytes(const std::string& name, WORD type) {
        // The file object serves only to find the segment's offset; the bytes are then read
        // straight from the disk, so the comparison does not pass through any record's own reading
        // code. The helpers that only look use mode 3, while the tests that alter a file directly
        // use mode 2.
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        const CDirectory* directory = file.GetDirectory();
        // Failures come back as short marked texts instead of assertions, because a fatal
        // assertion cannot be used in a function that returns a value. The marker then appears in
        // the output of the comparison that fails.
        if (!directory)
            return "<no directory>";
        const SDirectoryEntry& entry = directory->FindEntry(type);
        // The directory answers an unknown type with an entry whose type is 0, so this test must
        // come before the offset is used.
        if (entry.type == 0)
            return "<absent>";
        std::ifstream in(PathOf(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The whole header has to lie inside the file before it is cut out. With an offset beyond
        // the end, substr would throw instead of returning a marker.
        if (entry.offset + NSubsetFile::kSegmentHeaderSize > bytes.size())
            return "<past the end>";
        std::istringstream is(bytes.substr(entry.offset, NSubsetFile::kSegmentHeaderSize), std::ios::binary);
        CSegmentHeader header;
        if (!header.Read(is))
            return "<bad segment header>";
        // The header's length covers only what follows the header, so its own size is added. The
        // result holds both, and a change in either shows up in a comparison.
        return bytes.substr(entry.offset, NSubsetFile::kSegmentHeaderSize + header.length);
    }
    std::set<WORD> TypesOnDisk(const std::string& name) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        return file.GetSubsetTypes();
    }
    std::map<WORD, CStr> AttributesOnDisk(const std::string& name) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        std::map<WORD, CStr> attributes;
        // Ids 0 to 9 are always put in the map, so two snapshots have the same keys and can be
        // compared as a whole, and at() cannot throw for an id in that range.
        for (WORD id = 0; id < 10; ++id)
            attributes[id] = file.GetAttribute(id);
        return attributes;
    }
    // An id outside 0 to 9 is not in the map, so the index operator would give an empty text
    // without looking at the file.
    CStr DiskAttribute(const std::string& name, WORD id) { return AttributesOnDisk(name)[id]; }
    bool Shown(const CStr& text) const { return messages.Saw(text); }

private:
    // Taken in the initialiser list, before the constructor body registers anything, so it holds
    // the options that were current when the test began.
    std::shared_ptr<CSubsetOptions> m_context;
};

TEST_F(T2SampleTest, StartUpRegistersTheDocumentKindsAndFamilies) {
    // The numbers are what ChooseSubsetCode weighs at the end of this test: 635 with 4 beats 625
    // with 3, and 627 with 2 beats 628 and 629 with 1 each.
    const std::pair<WORD, int> expected[] = {{625, 3}, {634, 1}, {628, 1}, {627, 2}, {629, 1}, {635, 4}};
    for (const auto& [code, precedence] : expected)
        EXPECT_EQ(GetCoordSubsetPrecedence(code), precedence) << code;
    // Registering again changes nothing.
    EXPECT_FALSE(RegisterT2DocumentFactories());
    EXPECT_EQ(GetCoordSubsetPrecedence(625), 3);

    EXPECT_TRUE(GetCurrentSubsetOptions()->GetFlag(kTemperatureOption));
    EXPECT_FALSE(FindSubsetOptions(Text("T3XX"))->GetFlag(kTemperatureOption));
    EXPECT_FALSE(FindSubsetOptions(Text("T2XX"))->GetFlag(kTemperatureOption));
    EXPECT_TRUE(HasSubsetOptions(Text("T2XX")));
    // An option the family does not hold reads as false, so callers may ask for one without
    // checking for it first.
    EXPECT_FALSE(GetCurrentSubsetOptions()->GetFlag(4711));
    // A file holding a method's and a sample's subsets is a method.
    EXPECT_EQ(ChooseSubsetCode({625, 626, 635}), 635);
    EXPECT_EQ(ChooseSubsetCode({627, 628, 629}), 627);
}

TEST_F(T2SampleTest, FamilyOfAFileComesFromItsAttributes) {
    // As the program's catalogue does, this one knows the older families.
    catalogue.AddKnownApplication(Text("T2XX"));
    catalogue.AddKnownApplication(Text("T3XX"));
    MakeSample("fam.smp");
    {
        // The family that wrote the file, not the current one, decides.
        CSubsetFile file(nullptr, Spec("fam.smp"), CHubKey{}, 2);
        // Both name attributes are changed together, so the file carries a single family name. The
        // commit and the end of the scope come before the file is opened as a sample.
        file.SetAttribute(FATTR_APPNAME, Text("T3XX"));
        file.SetAttribute(FATTR_TYPE_APPNAME, Text("T3XX"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_FALSE(Open("fam.smp", HUB_READ)->GetFileContext().GetFlag(kTemperatureOption));
    {
        CSubsetFile file(nullptr, Spec("fam.smp"), CHubKey{}, 2);
        // A name that belongs to no known family still opens, and the temperature option is then
        // off, although the current family has it on.
        file.SetAttribute(FATTR_APPNAME, Text("Unknown program"));
        file.SetAttribute(FATTR_TYPE_APPNAME, Text("Unknown program"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_FALSE(Open("fam.smp", HUB_READ)->GetFileContext().GetFlag(kTemperatureOption));
    MakeSample("now.smp");
    EXPECT_TRUE(Open("now.smp", HUB_READ)->GetFileContext().GetFlag(kTemperatureOption));
}

TEST_F(T2SampleTest, SavedSampleReadsBackWhole) {
    MakeSample("a.smp");
    // This reader is opened before the full save and keeps the parts as first written. It is the
    // reference for every part the save should carry over unchanged.
    auto saved = Open("a.smp", HUB_READ);
    ASSERT_TRUE(saved->IsComplete());
    {
        // A full save through mode 8 with a change, then a fresh reader.
        auto full = Open("a.smp", kFullWriteStatus);
        ASSERT_TRUE(full->IsBound());
        full->GetT2SampleInfo()->SetIdentText(2, Text("operator B"));
        ASSERT_TRUE(full->WriteToFile(CFileSpec::NullSpec()));
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.smp")), "");
    }
    // Opened after the save, so it holds the changed operator text. The information record is
    // compared with this reader and not with "saved", which still has the old text and would
    // differ.
    auto original = Open("a.smp", HUB_READ);
    auto again = Open("a.smp", HUB_READ);
    ASSERT_TRUE(again->IsComplete());
    EXPECT_FALSE(again->IsDamaged());
    EXPECT_EQ(again->GetText(), Text("Alumina 7"));
    EXPECT_EQ(again->GetT2SampleInfo()->GetIdentText(2), Text("operator B"));
    EXPECT_EQ(again->GetStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(again->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 2);
    EXPECT_EQ(again->GetPenetrometerProp()->GetText(), Text("Pen 12"));
    ASSERT_EQ(again->GetSampleLog()->GetItems().size(), 1u);
    // Every part serialises as the one that was saved.
    EXPECT_EQ(WriteRecord(*again->GetT2SampleInfo()), WriteRecord(*original->GetT2SampleInfo()));
    EXPECT_EQ(WriteRecord(*again->GetAnalysisCond()), WriteRecord(*saved->GetAnalysisCond()));
    EXPECT_EQ(WriteRecord(*again->GetReportOptions()), WriteRecord(*saved->GetReportOptions()));
    EXPECT_EQ(WriteRecord(*again->GetT2CollectedData()), WriteRecord(*saved->GetT2CollectedData()));
    EXPECT_EQ(WriteRecord(*again->GetPenetrometerProp()), WriteRecord(*saved->GetPenetrometerProp()));
    EXPECT_EQ(WriteRecord(*again->GetMaterialProp()), WriteRecord(*saved->GetMaterialProp()));
    EXPECT_EQ(WriteRecord(*again->GetSampleLog()), WriteRecord(*saved->GetSampleLog()));
    EXPECT_EQ(WriteRecord(again->GetIdControl()), WriteRecord(saved->GetIdControl()));

    const std::map<WORD, CStr> attributes = AttributesOnDisk("a.smp");
    EXPECT_EQ(attributes.at(0), Text("T410"));
    EXPECT_EQ(attributes.at(1), Text("V01.00"));
    EXPECT_EQ(attributes.at(2), Text("Sample"));
    // This is the status as decimal text: the sample was made with SAMPLE_HIGH_PRESSURE_DATA,
    // which the status test also expects as "32".
    EXPECT_EQ(attributes.at(3), Text("32"));
    EXPECT_EQ(attributes.at(4), Text("Alumina 7"));
    EXPECT_EQ(attributes.at(7), Text("Dirty"));
    EXPECT_EQ(attributes.at(8), Text("T410"));
    EXPECT_EQ(attributes.at(9), Text("Standard method"));
}

TEST_F(T2SampleTest, RunSaveRewritesOnlyWhatARunChanges) {
    MakeSample("run.smp", SAMPLE_NO_DATA);
    // The snapshots are taken before the run opens the file. Three of them must come out
    // identical, while the information record must differ.
    const std::string optionsBefore = SegmentBytes("run.smp", kReportOptionsType);
    const std::string ownRecordBefore = SegmentBytes("run.smp", kSampleDocumentType);
    const std::map<WORD, CStr> attributesBefore = AttributesOnDisk("run.smp");
    const std::string infoBefore = SegmentBytes("run.smp", kT2SampleInfoType);
    {
        auto run = Open("run.smp", kRunWriteStatus);
        ASSERT_TRUE(run->IsBound());
        // This edit is there to be lost: the segment must stay the same byte for byte, and a new
        // reader must find "Full report" again.
        run->GetReportOptions()->SetText(Text("changed by nobody's save"));
        run->SetText(Text("Alumina 7 run"));
        run->GetT2CollectedData()->AddRunPoint(100.0, 80.0, 3000, false);
        run->AddLogEntry(CDateTime(kStamp + 60), Text("batch"));
        ASSERT_TRUE(run->WriteToFile(CFileSpec::NullSpec()));
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("run.smp")), "");
    }
    EXPECT_EQ(SegmentBytes("run.smp", kReportOptionsType), optionsBefore);
    EXPECT_EQ(SegmentBytes("run.smp", kSampleDocumentType), ownRecordBefore);
    EXPECT_EQ(AttributesOnDisk("run.smp"), attributesBefore);
    EXPECT_NE(SegmentBytes("run.smp", kT2SampleInfoType), infoBefore);
    auto back = Open("run.smp", HUB_READ);
    EXPECT_EQ(back->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 3);
    EXPECT_EQ(back->GetSampleLog()->GetItems().size(), 2u);
    // The new text reads back although the document's own record and the attributes are unchanged
    // on the disk, so a run save carries it in another part. Attribute 4 therefore still shows the
    // old text after a run save.
    EXPECT_EQ(back->GetText(), Text("Alumina 7 run"));
    EXPECT_EQ(back->GetReportOptions()->GetText(), Text("Full report"));
}

// A run saves its points in place batch by batch, as they arrive. A batch that cannot be saved (the
// disk is full) leaves the file as the batch before left it; the next one, once there is room, saves
// every point, and nothing but its own commit takes them to the file.
TEST_F(T2SampleTest, RunBatchesReachTheFileAndOneThatCannotBeSavedLeavesItAsItWas) {
    const std::string folder = PathOf("full");
    std::filesystem::create_directories(folder);
    CSmallFileSystem disk(folder, "300k");
    // Where the small disk cannot be mounted the test is skipped and not failed, since without it
    // there is no way here to make a save run out of room.
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // The sample is made after mounting, because a mount hides whatever the folder held before.
    MakeSample("full/run.smp", SAMPLE_NO_DATA);
    const auto bytes = [this] {
        std::ifstream in(PathOf("full/run.smp"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
        auto run = Open("full/run.smp", kRunWriteStatus);
        ASSERT_TRUE(run->IsBound());
        CT2CollectedData* data = run->GetT2CollectedData();
        // An assertion that fails in here leaves only the lambda. The points are numbered from 1,
        // so point 1 is 21.0, 40.01 and 1000, and successive calls continue the same series
        // without gaps.
        const auto addPoints = [data](int from, int to) {
            for (int i = from; i <= to; ++i)
                ASSERT_TRUE(data->AddRunPoint(20.0 + i, 40.0 + i / 100.0, 1000u * i, false));
        };
        addPoints(1, 10);
        ASSERT_TRUE(run->WriteToFile(CFileSpec::NullSpec()));
        const std::string saved = bytes();
        // The disk is filled only after the first batch is saved and its bytes are kept. The 390
        // points that follow make the next save need room that is no longer there.
        ASSERT_TRUE(disk.Fill());
        addPoints(11, 400);
        EXPECT_FALSE(run->WriteToFile(CFileSpec::NullSpec()));
        // The comparison is made inside EXPECT_TRUE so that a failure prints the message and not
        // two binary files.
        EXPECT_TRUE(bytes() == saved) << "the failed batch changed the file";
        EXPECT_EQ(data->GetIntrusionData().GetPointCount(), 2 + 400) << "the run keeps its points";
        disk.Free();
        // Only ten points are added, but the save must also bring the 390 from the failed batch.
        // The reader below therefore expects all 410 besides the two the sample was made with.
        addPoints(401, 410);
        ASSERT_TRUE(run->WriteToFile(CFileSpec::NullSpec()));
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("full/run.smp")), "");
    }
    auto back = Open("full/run.smp", HUB_READ);
    ASSERT_TRUE(back->IsBound());
    EXPECT_EQ(back->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 2 + 410);
}

TEST_F(T2SampleTest, SaveAsMethodWritesTheMethodStatusIntoTheTargetOnly) {
    MakeSample("src.smp", SAMPLE_HIGH_PRESSURE_DATA);
    const std::map<WORD, CStr> sourceAttributes = AttributesOnDisk("src.smp");
    const std::string sourceData = SegmentBytes("src.smp", kCollectedDataType);
    auto sample = Open("src.smp", HUB_EXCLUSIVE);
    // Nothing but the target's name asks for a method. The save must leave out the measured data
    // and the log, write "Method" and status 8 to the target, and leave the open sample's own
    // status alone.
    ASSERT_TRUE(sample->WriteToFile(Spec("m.MTH")));
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("m.MTH")), "");
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("src.smp")), "");
    EXPECT_EQ(sample->GetStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    // The document is released before the two files are examined on the disk.
    sample.reset();

    const std::set<WORD> types = TypesOnDisk("m.MTH");
    EXPECT_EQ(types.count(kCollectedDataType), 0u);
    EXPECT_EQ(types.count(kSampleLogType), 0u);
    EXPECT_EQ(types.count(kT2SampleInfoType), 1u);
    EXPECT_EQ(types.count(kPenetrometerFileType), 1u);
    EXPECT_EQ(DiskAttribute("m.MTH", 2), Text("Method"));
    EXPECT_EQ(DiskAttribute("m.MTH", 3), Text("8"));
    EXPECT_EQ(AttributesOnDisk("src.smp"), sourceAttributes);
    EXPECT_EQ(SegmentBytes("src.smp", kCollectedDataType), sourceData);

    // The method opens as a method with its parts and no measured points.
    std::unique_ptr<CCoordSubset> opened = CreateCoordSubsetFromFile(Spec("m.MTH"), HUB_READ, false);
    auto* method = dynamic_cast<CT2Sample*>(opened.get());
    ASSERT_TRUE(method);
    EXPECT_FALSE(method->IsDamaged());
    EXPECT_EQ(method->GetStatus(), SAMPLE_NO_DATA);
    EXPECT_EQ(method->GetPenetrometerProp()->GetText(), Text("Pen 12"));
    // The data segment is absent from the file, yet the part itself exists in the opened document
    // and is simply empty, so callers need no null check here.
    EXPECT_EQ(method->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
    auto read = CreateHgPoroMethod(Spec("m.MTH"), HUB_READ, true);
    EXPECT_EQ(read->GetText(), Text("Alumina 7"));
    EXPECT_EQ(read->GetAnalysisCond()->GetText(), Text("Conditions A"));
}

TEST_F(T2SampleTest, MethodDocumentSavesItsNumberingAndNoData) {
    {
        auto method = CreateHgPoroMethod(Spec("new.MTH"), HUB_EXCLUSIVE, false);
        ASSERT_TRUE(method->IsBound());
        method->SetDefaults();
        method->SetText(Text("Method X"));
        // The numbering template is set on the document itself and must survive the save, as the
        // new reader at the end shows.
        method->GetIdControl().SetIDTemplate(Text("X-$"));
        ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("new.MTH")), "");
    EXPECT_EQ(DiskAttribute("new.MTH", 2), Text("Method"));
    EXPECT_EQ(DiskAttribute("new.MTH", 3), Text("8"));
    EXPECT_EQ(TypesOnDisk("new.MTH").count(kCollectedDataType), 0u);
    auto back = CreateHgPoroMethod(Spec("new.MTH"), HUB_READ, true);
    EXPECT_EQ(back->GetSubsetType(), kMethodDocumentType);
    EXPECT_EQ(back->GetText(), Text("Method X"));
    EXPECT_EQ(back->GetIdControl().GetIDTemplate(), Text("X-$"));
}

// One row of the status test: the status set, whether the sample keeps its low pressure points,
// whether it is saved to another file or its own, and the text expected in attribute 3 of the file
// written.
struct SStatusCase {
    WORD status;
    bool lowPressurePoints;
    bool otherFile;
    const char* written;
};

TEST_F(T2SampleTest, StatusWrittenToAttributeThree) {
    // A sample under analysis keeps its "2" when saved to its own file. A copy gets "16" if there
    // are low pressure points and "8" if there are none, since the copy is not the one being
    // analysed. The first row makes st0.smp with its two points, saves it to copy0.smp and expects
    // "16" there.
    const SStatusCase cases[] = {
        {SAMPLE_ANALYSING, true, true, "16"}, {SAMPLE_ANALYSING, false, true, "8"},
        {SAMPLE_ANALYSING, true, false, "2"}, {SAMPLE_HIGH_PRESSURE_DATA, true, true, "32"},
        {SAMPLE_NO_DATA, false, false, "8"},
    };
    int n = 0;
    for (const SStatusCase& c : cases) {
        const std::string name = "st" + std::to_string(n) + ".smp";
        // The counter moves on here and not in the line before, so a sample and its copy share a
        // number and no row reuses a file.
        const std::string copy = "copy" + std::to_string(n++) + ".smp";
        MakeSample(name);
        auto sample = Open(name, HUB_EXCLUSIVE);
        CT2CollectedData* data = sample->GetT2CollectedData();
        if (!c.lowPressurePoints) {
            data->GetIntrusionData().Clear();
        }
        // Refreshed for every row, after any clearing, so that the save sees a count that matches
        // the points.
        data->UpdateLowPressurePointCount();
        sample->SetStatus(c.status);
        const std::string target = c.otherFile ? copy : name;
        ASSERT_TRUE(sample->WriteToFile(c.otherFile ? Spec(copy) : CFileSpec::NullSpec()));
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf(target)), "");
        // Released first, so that the attribute is read from a file no document holds.
        sample.reset();
        EXPECT_EQ(DiskAttribute(target, 3), Text(c.written)) << "status " << c.status << " to " << target;
    }
}

TEST_F(T2SampleTest, EnteredDataTurnsAnEmptySampleIntoStatusFour) {
    MakeSample("e.smp", SAMPLE_NO_DATA);
    {
        auto sample = Open("e.smp", HUB_EXCLUSIVE);
        // Only the kind of data is changed, not the status. The save still writes "8", and the
        // status becomes SAMPLE_ENTERED_DATA when the file is opened again, even for reading.
        sample->GetT2SampleInfo()->SetCollectedDataType(COLLECTED_DATA_ENTERED);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(DiskAttribute("e.smp", 3), Text("8"));
    auto sample = Open("e.smp", HUB_READ);
    EXPECT_EQ(sample->GetStatus(), SAMPLE_ENTERED_DATA);
    EXPECT_EQ(sample->GetSubsetFile()->GetAttribute(3), Text("4"));
}

TEST_F(T2SampleTest, SampleWithADamagedPartOpensReadOnlyAndIsNeverSavedOver) {
    MakeSample("bad.smp");
    {
        // The information record replaced by one of a version no program wrote.
        CSubsetFile file(nullptr, Spec("bad.smp"), CHubKey{}, 2);
        // The bytes are written through the normal file writer under the information record's own
        // type, so the container stays sound and only the content of that one record cannot be
        // read. That is why the container check further down still passes.
        NCatalogueTest::CPayloadItem broken(kT2SampleInfoType, std::string(40, '\xC8'));
        ASSERT_TRUE(file.WriteSubset(broken));
        ASSERT_TRUE(file.Commit());
    }
    const std::string infoOnDisk = SegmentBytes("bad.smp", kT2SampleInfoType);
    const std::map<WORD, CStr> attributes = AttributesOnDisk("bad.smp");
    // Making the file may have shown messages; clearing them lets the count below cover the
    // opening alone.
    messages.shown.clear();
    {
        auto sample = Open("bad.smp", HUB_EXCLUSIVE);
        ASSERT_TRUE(sample->IsBound());
        EXPECT_TRUE(sample->IsDamaged());
        // Exclusive access was asked for and the document is bound, yet the damage alone takes
        // away editing.
        EXPECT_FALSE(sample->IsEditable());
        // One message, naming the part.
        EXPECT_TRUE(Shown(CStr(FormatFromResource(2206) % Spec("bad.smp").GetDisplayPath() % CStr(1821u))));
        // Messages that go only to the log are subtracted, leaving what the user sees: one message
        // for the damaged part.
        EXPECT_EQ(messages.shown.size() - static_cast<std::size_t>(messages.Count(UMK_LOG)), 1u);
        EXPECT_TRUE(messages.Saw(UMK_LOG, CStr(u"error 1003")))
            << "the part's own reason goes to the application log";
        // The parts that read keep their data.
        EXPECT_EQ(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 2);
        EXPECT_FALSE(sample->WriteToFile(CFileSpec::NullSpec()));
        EXPECT_TRUE(Shown(CStr(FormatFromResource(kIdsSampleNotSaved) % Spec("bad.smp").GetDisplayPath())));
    }
    {
        // Nor does a run write into it.
        auto run = Open("bad.smp", kRunWriteStatus);
        ASSERT_TRUE(run->IsBound());
        EXPECT_TRUE(run->IsDamaged());
        EXPECT_FALSE(run->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(SegmentBytes("bad.smp", kT2SampleInfoType), infoOnDisk);
    EXPECT_EQ(AttributesOnDisk("bad.smp"), attributes);
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("bad.smp")), "");

    // What could be read may be kept under another name.
    auto sample = Open("bad.smp", HUB_EXCLUSIVE);
    // Saving under another name is allowed and also clears the damage mark on the open document,
    // which from then on stands for the sound copy.
    ASSERT_TRUE(sample->WriteToFile(Spec("rescued.smp")));
    EXPECT_FALSE(sample->IsDamaged());
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("rescued.smp")), "");
    sample.reset();
    EXPECT_EQ(Open("rescued.smp", HUB_READ)->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 2);
}

TEST_F(T2SampleTest, ApplyingAMethodTakesItsPartsAndKeepsTheDataEntryChoice) {
    {
        auto method = CreateHgPoroMethod(Spec("meth.MTH"), HUB_EXCLUSIVE, false);
        method->SetDefaults();
        method->SetText(Text("sample $"));
        method->GetAnalysisCond()->SetText(Text("Method conditions"));
        method->GetPenetrometerProp()->SetText(Text("Pen 99"));
        ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
    }
    auto sample = Open("fresh.smp", HUB_EXCLUSIVE);
    sample->SetDefaults();
    // Chosen before the method is applied, so that the later check shows the method's information
    // did not overwrite it.
    sample->GetT2SampleInfo()->SetCollectedDataType(COLLECTED_DATA_ENTERED);
    ASSERT_TRUE(sample->ApplyMethodFile(Spec("meth.MTH"), false));
    EXPECT_EQ(sample->GetAnalysisCond()->GetText(), Text("Method conditions"));
    EXPECT_EQ(sample->GetPenetrometerProp()->GetText(), Text("Pen 99"));
    EXPECT_EQ(sample->GetT2SampleInfo()->GetCollectedDataType(), COLLECTED_DATA_ENTERED);
    // The sample's method text names the method's file, with its description beside it; "$" takes
    // the sequence.
    EXPECT_EQ(sample->GetT2SampleInfo()->GetMethodText(), Text("meth.MTH (sample $)"));
    // Find gives -1 when the text does not occur, so this says the placeholder from "sample $" has
    // been replaced.
    EXPECT_EQ(sample->GetText().Find(Text("$")), -1);

    // A sample with data takes no method.
    sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
    EXPECT_FALSE(sample->ApplyMethodFile(Spec("meth.MTH"), false));
}

TEST_F(T2SampleTest, EditorResetClearsTheMeasuredData) {
    MakeSample("reset.smp");
    auto sample = Open("reset.smp", HUB_EXCLUSIVE);
    // The reference looks into the open sample, so it follows each refresh without being fetched
    // again, and it is valid only as long as that sample lives.
    const CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
    // Value 1 leaves both points, 4 leaves one of the two and 8 leaves none. The last is tried on
    // a second file because the first sample has already lost a point.
    sample->OnEditorRefresh(nullptr, 1);
    EXPECT_EQ(points.GetPointCount(), 2);
    sample->OnEditorRefresh(nullptr, 4);
    EXPECT_EQ(points.GetPointCount(), 1);
    MakeSample("reset2.smp");
    auto other = Open("reset2.smp", HUB_EXCLUSIVE);
    other->OnEditorRefresh(nullptr, 8);
    EXPECT_EQ(other->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
}

TEST_F(T2SampleTest, RunFactsAndBlankOpenerComeFromTheSample) {
    MakeSample("blank.smp");
    auto sample = Open("blank.smp", HUB_READ);
    // Read through the interface, as code that knows only the run facts would see the sample.
    const ISampleRunFacts& facts = *sample;
    EXPECT_EQ(facts.GetSampleStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(facts.GetDataEntryChoice(), COLLECTED_DATA_MEASURED);
    sample.reset();

    CT2PenetrometerProp penetrometer(&catalogue);
    // The penetrometer gets just a file spec, and the description it ends up with is the text of
    // the sample in that file.
    EXPECT_TRUE(penetrometer.LoadBlankCorrection(Spec("blank.smp"), false));
    EXPECT_EQ(penetrometer.m_blankDescription, Text("Alumina 7"));
}

// The settings text: each part's text under its caption, in the order information, conditions,
// report options, the tables of one part before the next caption.
TEST_F(T2SampleTest, ReportTextPutsEachPartUnderItsCaption) {
    MakeSample("text.SMP");
    std::unique_ptr<CT2Sample> sample = Open("text.SMP", HUB_READ);
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    CReportTypeData* type = model.AddReportType(Text("Settings"));
    ASSERT_NE(type, nullptr);
    CReportDataItemBase* last = sample->AppendReportText(type, &model, nullptr);
    ASSERT_FALSE(type->GetItems().empty());
    // The call returns the last item it added, so a caller can go on after it.
    EXPECT_EQ(last, type->GetItems().back().GetItem());

    // Each caption's position, and the position of the first table showing a value.
    std::map<std::string, int> caption;
    // Both maps use emplace, which ignores a key already present, so each holds the first place
    // where a caption or value appears.
    std::map<std::string, int> valueAt;
    int index = 0;
    for (const CReportItemEntry& entry : type->GetItems()) {
        if (const auto* text = dynamic_cast<const CReportTextData*>(entry.GetItem()))
            caption.emplace(text->GetText().GetNarrow(), index);
        if (const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem())) {
            for (const NReportText::Row& row : NReportText::Rows(table))
                valueAt.emplace(row.second, index);
        }
        // Counts every entry, including those that are neither text nor table, so positions from
        // both maps can be compared directly.
        ++index;
    }
    // The counts are asserted first because the index operator would insert a missing key with
    // position 0 and the order checks would then compare a position that is not real.
    ASSERT_EQ(caption.count("Sample information"), 1u);
    ASSERT_EQ(caption.count("Analysis conditions"), 1u);
    ASSERT_EQ(caption.count("Report options"), 1u);
    ASSERT_EQ(valueAt.count("Standard method"), 1u);
    ASSERT_EQ(valueAt.count("Pen 12"), 1u);
    ASSERT_EQ(valueAt.count("Conditions A"), 1u);
    ASSERT_EQ(valueAt.count("Full report"), 1u);
    EXPECT_LT(caption["Sample information"], valueAt["Standard method"]);
    // The penetrometer has no caption of its own here: its table has to appear before the
    // conditions begin, within the information section.
    EXPECT_LT(valueAt["Pen 12"], caption["Analysis conditions"]);
    EXPECT_LT(caption["Analysis conditions"], valueAt["Conditions A"]);
    EXPECT_LT(valueAt["Conditions A"], caption["Report options"]);
    EXPECT_LT(caption["Report options"], valueAt["Full report"]);
}

} // namespace
