/*
 * Exercises the sample base class through a small document over real files: status bookkeeping,
 * sharing between holders, partial saves, save notices and the log. NewFile makes the file, Open
 * attaches a document to it in a given mode, and the tests that care about the disk then read it
 * back through DiskAttribute or ReadFromDisk. The mode decides how a save works and which other
 * modes the holder lets in. Inner scopes matter, because destroying a document closes it and
 * closing can itself change the file.
 */
#include "sample/base/SampleBase.h"
#include "SampleTestSupport.h"
#include "core/catalogue/Hub.h"
#include "forms/editors/CodeRequest.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

using NCatalogueTest::Text;

// The information is stored under this type, and RunSaveWritesOnlyTheRunData fetches its bytes
// from the disk by it.
constexpr WORD kInfoType = 626;

class CDocInfo : public CSampleInformationBase {
public:
    // Bind is called here because a virtual call made from a base constructor would not reach this
    // class's GetSubsetType.
    explicit CDocInfo(CCoordSubset* parent) : CSampleInformationBase(parent) { Bind(); }
    WORD GetSubsetType() const override { return kInfoType; }
};

// A sample document with information, collected data and a log.
class CDocSample : public CSampleBase {
public:
    CDocSample(Hub* hub, const CFileSpec& spec, int mode) : CSampleBase(hub, spec, mode) {
        BindNoRead();
        // The parts take the document as their parent, so they are made only after it is bound to
        // its file.
        info = std::make_unique<CDocInfo>(this);
        collected = std::make_unique<CT2CollectedData>(this);
    }
    ~CDocSample() override {
        // The parts go in reverse order of creation, while the document is still whole. After each
        // reset the matching getter answers null.
        collected.reset();
        info.reset();
    }

    WORD GetSubsetType() const override { return kSampleDocumentType; }
    CSampleInformationBase* GetSampleInfo() override { return info.get(); }
    const CSampleInformationBase* GetSampleInfo() const override { return info.get(); }
    CollectedDataBase* GetCollectedData() override { return collected.get(); }
    const CollectedDataBase* GetCollectedData() const override { return collected.get(); }
    bool WriteRunData(CSubsetFile* file) override {
        // Counted so that a test can tell a run save from a full one. The information is left out
        // here on purpose.
        ++runDataWrites;
        return collected->WriteSubset(file);
    }
    bool WriteSubset(CSubsetFile* file) override {
        // Information, collected data and the base's own part are written in that order, and the
        // first failure stops the rest.
        return info->WriteSubset(file) && collected->WriteSubset(file) && CSampleBase::WriteSubset(file);
    }

    std::unique_ptr<CDocInfo> info;
    std::unique_ptr<CT2CollectedData> collected;
    int runDataWrites = 0;
};

// Keeps the notices of saves. No test registers it anywhere: being constructed is enough to
// receive them, and being destroyed must end that.
class CSavedRecorder : public CSampleBaseEvtNotify {
public:
    void OnSampleSaved(const CFileSpec& sample, const CFileSpec& written) override {
        saved.emplace_back(sample.GetPath(), written.GetPath());
    }
    // Each pair holds the path of the sample, then the path of the file written.
    std::vector<std::pair<CStr, CStr>> saved;
};

class SampleBaseTest : public NCatalogueTest::CCatalogueTest {
protected:
    // A caller that passes attributes replaces the default set, so it must repeat attribute 1 if
    // the file is to have a format version.
    CFileSpec NewFile(const std::string& name,
                      const std::map<WORD, std::string>& attributes = {{1, "V01.00"}}) {
        MakeFile(name, {{777, ""}}, attributes);
        return Spec(name);
    }
    std::unique_ptr<CDocSample> Open(const std::string& name, int mode) {
        return std::make_unique<CDocSample>(&catalogue, Spec(name), mode);
    }
    // Opens the file anew instead of asking a sample, so the answer is what has reached the disk,
    // even while a sample still holds the file.
    CStr DiskAttribute(const std::string& name, WORD id) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        return file.GetAttribute(id);
    }
};

TEST_F(SampleBaseTest, NewSampleWritesItsAttributesOnlyWhenEditing) {
    NewFile("a.smp");
    {
        auto sample = Open("a.smp", HUB_EXCLUSIVE);
        ASSERT_TRUE(sample->IsBound());
        // Set before the defaults, since this text is what the identity attribute is expected to
        // hold below.
        sample->info->SetText(Text("S-1"));
        sample->SetDefaults();
        EXPECT_EQ(sample->GetStatus(), SAMPLE_NO_DATA);
        ASSERT_TRUE(sample->GetSubsetFile()->Commit());
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.smp")), "");
    EXPECT_EQ(DiskAttribute("a.smp", SAMPLE_ATTR_STATUS), Text("8"));
    EXPECT_EQ(DiskAttribute("a.smp", SAMPLE_ATTR_FORMAT), Text("V01.00"));
    EXPECT_EQ(DiskAttribute("a.smp", SAMPLE_ATTR_KIND), Text("Sample"));
    EXPECT_EQ(DiskAttribute("a.smp", SAMPLE_ATTR_IDENT), Text("S-1"));

    NewFile("b.smp");
    {
        // A reader still reports the no-data status, but its file must not gain the attribute.
        auto reader = Open("b.smp", HUB_READ);
        reader->SetDefaults();
        EXPECT_EQ(reader->GetStatus(), SAMPLE_NO_DATA);
        EXPECT_TRUE(reader->GetSubsetFile()->GetAttribute(SAMPLE_ATTR_STATUS).IsEmpty());
    }
}

TEST_F(SampleBaseTest, StatusComesFromAttributeThree) {
    NewFile("s.smp", {{1, "V01.00"}, {3, "32"}});
    NewFile("none.smp");
    // Holds the same 32 as s.smp, but with attribute 0 and without attribute 1. It then matches
    // the legacy mask and not the current one.
    NewFile("old.smp", {{0, "9 old program"}, {3, "32"}});
    EXPECT_EQ(Open("s.smp", HUB_READ)->GetStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(Open("none.smp", HUB_READ)->GetStatus(), SAMPLE_NO_DATA);
    auto old = Open("old.smp", HUB_READ);
    EXPECT_TRUE(old->MatchesStatusMask(SAMPLE_LEGACY_HIGH_PRESSURE));
    EXPECT_FALSE(old->MatchesStatusMask(SAMPLE_HIGH_PRESSURE_DATA));
    // One shared bit is enough for a match: the status 32 against the mask 32 | 8.
    EXPECT_TRUE(Open("s.smp", HUB_READ)->MatchesStatusMask(SAMPLE_HIGH_PRESSURE_DATA | SAMPLE_NO_DATA));
    // Digits count up to the first other character, and a text that starts with none gives 0.
    EXPECT_EQ(LeadingInteger(Text("16abc")), 16);
    EXPECT_EQ(LeadingInteger(Text("x16")), 0);
}

TEST_F(SampleBaseTest, UnsavedStatusChangesAreUndoneOnClose) {
    NewFile("r.smp", {{1, "V01.00"}, {3, "16"}});
    {
        auto sample = Open("r.smp", HUB_EXCLUSIVE);
        sample->SetStatus(SAMPLE_ANALYSING);
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        // The saved status is the one from before the first unsaved change, 16, and not the one in
        // between.
        EXPECT_EQ(sample->GetSavedStatus(), 16);
        EXPECT_EQ(sample->GetSubsetFile()->GetAttribute(SAMPLE_ATTR_STATUS), Text("32"));
        // A flush commits the changed status along with everything else.
        ASSERT_TRUE(sample->GetSubsetFile()->Commit());
        EXPECT_EQ(DiskAttribute("r.smp", SAMPLE_ATTR_STATUS), Text("32"));
    }
    // Closing put 16 back over the 32 that was already committed, because only WriteToFile makes a
    // status change final.
    EXPECT_EQ(DiskAttribute("r.smp", SAMPLE_ATTR_STATUS), Text("16"));
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("r.smp")), "");
}

TEST_F(SampleBaseTest, SavedStatusChangesStay) {
    NewFile("k.smp", {{1, "V01.00"}, {3, "8"}});
    {
        auto sample = Open("k.smp", HUB_EXCLUSIVE);
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec()));
        // Zero means there is nothing to put back, so closing leaves the new 16 in place.
        EXPECT_EQ(sample->GetSavedStatus(), 0);
    }
    EXPECT_EQ(DiskAttribute("k.smp", SAMPLE_ATTR_STATUS), Text("16"));
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("k.smp")), "");
}

// One row of the matrix: the mode the sample holds, whether it shares access, the mode asked for
// and the expected answer.
struct SOpenCase {
    int own;
    bool shared;
    int asked;
    int answer;
};

// Another client asking to open the file in a mode, by the mode this sample holds it in.
TEST_F(SampleBaseTest, OpenRequestMatrix) {
    // Sharing turns only two answers of an exclusive holder, those to 5 and 8, from refusal to
    // acceptance. Modes 5 and 8 accept each other but refuse their own kind, so a file can have
    // one holder of each.
    const SOpenCase cases[] = {
        {HUB_EXCLUSIVE, false, HUB_EXCLUSIVE, HUB_REFUSE},
        {HUB_EXCLUSIVE, false, 5, HUB_REFUSE},
        {HUB_EXCLUSIVE, false, 8, HUB_REFUSE},
        {HUB_EXCLUSIVE, false, 11, HUB_NO_OBJECTION},
        {HUB_EXCLUSIVE, true, HUB_EXCLUSIVE, HUB_REFUSE},
        {HUB_EXCLUSIVE, true, 5, HUB_ACCEPT},
        {HUB_EXCLUSIVE, true, 8, HUB_ACCEPT},
        {HUB_EXCLUSIVE, true, 11, HUB_NO_OBJECTION},
        {5, false, HUB_EXCLUSIVE, HUB_ACCEPT},
        {5, false, 5, HUB_REFUSE},
        {5, false, 8, HUB_ACCEPT},
        {5, false, 11, HUB_NO_OBJECTION},
        {8, false, HUB_EXCLUSIVE, HUB_REFUSE},
        {8, false, 5, HUB_ACCEPT},
        {8, false, 8, HUB_REFUSE},
        {8, false, 11, HUB_REFUSE},
        {11, false, HUB_EXCLUSIVE, HUB_ACCEPT},
        {11, false, 5, HUB_ACCEPT},
        {11, false, 8, HUB_ACCEPT},
        {11, false, 11, HUB_REFUSE},
    };
    NewFile("m.smp");
    for (const SOpenCase& c : cases) {
        // The sample closes at the end of each round, so the next mode is opened with no other
        // holder in the way.
        auto sample = Open("m.smp", c.own);
        ASSERT_TRUE(sample->IsBound()) << c.own;
        // Makes sure the mode was granted as asked, or the row would test a different holder.
        ASSERT_EQ(sample->GetFileStatus(), c.own);
        sample->SetSharedAccess(c.shared);
        CBaseRequest request(REQUEST_ACCESS, static_cast<DWORD>(c.asked), 0);
        // The question is put straight to the sample under its own file key, so no second document
        // is needed.
        EXPECT_EQ(sample->OnQuery(sample->GetFileKey(), request), c.answer)
            << "own " << c.own << " shared " << c.shared << " asked " << c.asked;
    }
}

// The editor stays open throughout. The holder is the same both times, so the reason and the
// message follow from the mode asked for: 5 gives the full refusal, exclusive the edit one.
TEST_F(SampleBaseTest, SecondHolderIsRefusedWithItsReason) {
    NewFile("h.smp");
    auto editor = Open("h.smp", HUB_EXCLUSIVE);
    auto run = Open("h.smp", 5);
    EXPECT_FALSE(run->IsBound());
    EXPECT_TRUE(run->IsOpenRefused());
    EXPECT_EQ(run->GetRefusalReason(), CSampleBase::REFUSED_FULL);
    run->ReportFileError();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().second,
              CStr(FormatFromResource(kIdsSampleInUseFull) % Spec("h.smp").GetDisplayPath()));

    auto second = Open("h.smp", HUB_EXCLUSIVE);
    EXPECT_TRUE(second->IsOpenRefused());
    EXPECT_EQ(second->GetRefusalReason(), CSampleBase::REFUSED_EDIT);
    second->ReportFileError();
    EXPECT_EQ(messages.shown.back().second,
              CStr(FormatFromResource(kIdsSampleInUseEdit) % Spec("h.smp").GetDisplayPath()));

    // A file that cannot be opened for a reason of its own is no refusal by another holder.
    auto missing = Open("missing/none.smp", 5);
    EXPECT_FALSE(missing->IsBound());
    EXPECT_FALSE(missing->IsOpenRefused());
}

// An editor and a run hold one file together, and a status set by the run must show in the editor
// without reopening it.
TEST_F(SampleBaseTest, StatusTravelsBetweenHolders) {
    NewFile("t.smp", {{1, "V01.00"}, {3, "8"}});
    auto editor = Open("t.smp", HUB_EDIT_DETACHED);
    auto run = Open("t.smp", 5);
    ASSERT_TRUE(run->IsBound());

    CodeRequest ask(0, SAMPLE_REQUEST_STATUS);
    // The answer comes back inside the request, whose code goes from 0 to the editor's status. The
    // run leaves the same question to others.
    EXPECT_EQ(editor->OnQuery(editor->GetFileKey(), ask), HUB_ACCEPT);
    EXPECT_EQ(ask.GetCode(), SAMPLE_NO_DATA);
    EXPECT_EQ(run->OnQuery(run->GetFileKey(), ask), HUB_NO_OBJECTION);

    run->SetStatus(SAMPLE_ANALYSING);
    EXPECT_EQ(editor->GetStatus(), SAMPLE_ANALYSING);
    EXPECT_EQ(run->GetSubsetFile()->GetAttribute(SAMPLE_ATTR_STATUS), Text("2"));
}

TEST_F(SampleBaseTest, RunSaveWritesOnlyTheRunData) {
    NewFile("w.smp");
    {
        // Mode 8 saves the whole document, which puts the information on the disk for the run to
        // leave alone.
        auto full = Open("w.smp", 8);
        full->info->SetText(Text("before"));
        ASSERT_TRUE(full->WriteToFile(CFileSpec()));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("w.smp")), "");
    const std::string infoBefore = ReadFromDisk("w.smp", kInfoType);
    {
        auto run = Open("w.smp", 5);
        ASSERT_TRUE(run->IsBound());
        // Changed on purpose: a save that wrote more than the run data would alter the stored
        // bytes compared below.
        run->info->SetText(Text("changed but not saved"));
        run->SetStatus(SAMPLE_ANALYSING);
        run->SetPositionCode('C');
        ASSERT_TRUE(run->WriteToFile(CFileSpec()));
        EXPECT_EQ(run->runDataWrites, 1);
    }
    EXPECT_EQ(ReadFromDisk("w.smp", kInfoType), infoBefore);
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("w.smp")), "");
    auto back = Open("w.smp", HUB_READ);
    EXPECT_EQ(back->info->GetText(), Text("before"));
    // The position and the status do reach the disk with a run save, unlike the information.
    EXPECT_EQ(back->GetPositionLetter(), Text("C"));
    EXPECT_EQ(back->GetStatus(), SAMPLE_ANALYSING);
}

// Observers made before and after the sample was opened each hear of the save once. The one
// destroyed between them must have left the list, or the save would call a dead object.
TEST_F(SampleBaseTest, SavesAreAnnouncedNewestObserverFirst) {
    NewFile("n.smp");
    CSavedRecorder first;
    auto sample = Open("n.smp", 8);
    { CSavedRecorder gone; }
    CSavedRecorder second;
    ASSERT_TRUE(sample->WriteToFile(CFileSpec()));
    ASSERT_EQ(first.saved.size(), 1u);
    ASSERT_EQ(second.saved.size(), 1u);
    EXPECT_EQ(first.saved[0].first, Spec("n.smp").GetPath());
    // An empty target means the sample's own file, so both paths are the same.
    EXPECT_EQ(first.saved[0].second, Spec("n.smp").GetPath());
}

TEST_F(SampleBaseTest, LogAndGeneratedIdentity) {
    NewFile("l.smp");
    auto sample = Open("l.smp", 8);
    // Without a log the entry is dropped and no log is created for it, so the count below is 1 and
    // not 2.
    sample->AddLogEntry(CDateTime(static_cast<std::time_t>(1700000000)), Text("nobody keeps this"));
    EXPECT_FALSE(sample->GetSampleLog());
    ASSERT_TRUE(sample->CreateSampleLog());
    sample->AddLogEntry(CDateTime(static_cast<std::time_t>(1700000000)), Text("kept"));
    EXPECT_EQ(sample->GetSampleLog()->GetItems().size(), 1u);

    // The $ stands for the identity: applying ID-9 turns "by $" into "by ID-9", and the sample's
    // text becomes the identity itself.
    sample->info->SetIdentText(2, Text("by $"));
    sample->ApplyGeneratedID(Text("ID-9"));
    EXPECT_EQ(sample->GetText(), Text("ID-9"));
    EXPECT_EQ(sample->info->GetIdentText(2), Text("by ID-9"));
}

} // namespace
