// The main frame's registry of document kinds: which type a new file gets, the sample files, the
// report flags, the application codes of files, the Save As types, the attributes of documents not
// yet on disk, and the choice among several sample kinds.
#include "CatalogueFrameFixture.h"

#include "ServiceDoubles.h"
#include "app/MainFrameBase.h"
#include "app/NewSampleTypeChoice.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/window/SimulatedInput.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace NEditorTest;

constexpr WORD kPartFile = 634;
constexpr WORD kScriptKind = 901;
constexpr WORD kOtherKind = 300;

// The porosimetry kinds as the program registers them.
void RegisterPorosimetryKinds(CMainFrameBase& frame) {
    // The arguments are the kind, the document type, its mask and a mark that is 1 for the sample
    // file and 0 for the part files. The kind number 625 is also the type of its sample file.
    frame.RegisterDocumentType(625, 625, CStr(u"*.SMP"), 1);
    frame.RegisterDocumentType(625, 635, CStr(u"*.MTH"), 0);
    frame.RegisterDocumentType(625, 627, CStr(u"*.ANC"), 0);
    frame.RegisterDocumentType(625, 628, CStr(u"*.PEN"), 0);
    frame.RegisterDocumentType(625, 634, CStr(u"*.MTP"), 0);
    frame.RegisterDocumentType(625, 629, CStr(u"*.RPO"), 0);
}

int KeyOf(const WCHAR* mask) {
    return FindFileDescriptor(CFileSpec(CStr(mask))).id;
}

// A subset that is part of a document.
class CPartDoc : public CCoordSubset {
public:
    // Passing the parent to the base class ties the part to its document. The type is all the
    // tests need of it, so the bodies below touch no stream.
    CPartDoc(CCoordSubset* parent, WORD type) : CCoordSubset(parent), m_type(type) {}
    WORD GetSubsetType() const override { return m_type; }
    void Clear() override {}
    std::size_t GetSize() const override { return 0; }

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }

private:
    WORD m_type;
};

// Adds scripted messages and dialogs to the catalogue frame fixture. The runner is declared before
// the scope built on it, so it is still alive when the scope ends.
class DocumentRegistryTest : public CCatalogueFrameTest {
protected:
    CScriptedMessages messages;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner runnerScope{runner};
};

// With one kind registered there is nothing to choose between, so the type follows from the
// extension. A bare mask and a file name work alike, letter case does not matter (new.smp gives
// 625), and an unknown or missing extension gives type 0 with ok false.
TEST_F(DocumentRegistryTest, WithThePorosimetryKindAloneANewFileGetsItsTypeWithoutAsking) {
    RegisterPorosimetryKinds(*frame);
    struct SCase {
        const WCHAR* spec;
        WORD type;
        bool ok;
    };
    const SCase cases[] = {
        {u"*.MTH", 635, true}, {u"new.smp", 625, true},    {u"a.ANC", 627, true},
        {u"*.XYZ", 0, false},  {u"noextension", 0, false},
    };
    for (const SCase& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails.
        bool ok = !c.ok;
        EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(c.spec)), false, ok), c.type) << CStr(c.spec);
        EXPECT_EQ(ok, c.ok) << CStr(c.spec);
    }
    EXPECT_TRUE(runner.Dialogs().empty());
}

TEST_F(DocumentRegistryTest, AMaskAlreadyListedUnderAKindKeepsItsFirstType) {
    RegisterPorosimetryKinds(*frame);
    // Two records are involved: the list under kind 625 keeps 635 as the type of *.MTH, while the
    // map from type to mask accepts 700 as well.
    frame->RegisterDocumentType(625, 700, CStr(u"*.MTH"), 0);
    bool ok = false;
    EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(u"*.MTH")), false, ok), 635);
    EXPECT_TRUE(ok);
    // The document-type map itself takes the new type.
    EXPECT_EQ(frame->GetDocumentTypeMask(700), CStr(u"*.MTH"));
}

TEST_F(DocumentRegistryTest, ServiceTestFilesEnterTheTypesButNoSampleKind) {
    RegisterPorosimetryKinds(*frame);
    frame->RegisterDocumentType(CMainFrameBase::kServiceTestKind, 1050, CStr(u"*.SVT"), 0);
    frame->RegisterDocumentType(CMainFrameBase::kServiceTestKindAlt, 1620, CStr(u"*.SVT-067"), 0);
    // The one kind is 625. The service test kinds are kept out of this list, so ChooseSampleKind
    // finds no type for a.SVT although the type map gives 1050 for the same extension.
    EXPECT_EQ(frame->GetSampleKinds().size(), 1u);
    bool found = false;
    EXPECT_EQ(frame->FindDocumentTypeForPath(CStr(u".SVT"), &found, nullptr), 1050);
    EXPECT_TRUE(found);
    bool ok = true;
    EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(u"a.SVT")), false, ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(DocumentRegistryTest, SampleFilesTypesAndReportFlags) {
    RegisterPorosimetryKinds(*frame);
    EXPECT_TRUE(frame->IsSampleFilePath(CFileSpec(CStr(u"/data/a.smp"))));
    EXPECT_FALSE(frame->IsSampleFilePath(CFileSpec(CStr(u"/data/a.MTH"))));
    EXPECT_FALSE(frame->IsSampleFilePath(CFileSpec(CStr(u"/data/a"))));

    bool found = true;
    EXPECT_EQ(frame->FindDocumentTypeForPath(CStr(u".anc"), &found, nullptr), 627);
    EXPECT_TRUE(found);
    EXPECT_EQ(frame->FindDocumentTypeForPath(CStr(u".XYZ"), &found, nullptr), 0);
    EXPECT_FALSE(found);

    EXPECT_EQ(frame->GetReportFlags(625), 0u);
    frame->RegisterReportFlags(625, 0x36);
    frame->RegisterReportFlags(kScriptKind, 0x41);
    EXPECT_EQ(frame->GetReportFlags(625), 0x36u);
    EXPECT_EQ(frame->GetReportFlags(501), 0u) << "an unregistered kind";
    // The union combines the flags of the registered kinds bit by bit: 0x36 | 0x41 = 0x77.
    EXPECT_EQ(frame->GetReportFlagsUnion(), 0x77u);
}

TEST_F(DocumentRegistryTest, AFileSubsystemCommandListEndsBelowOne) {
    const std::size_t before = frame->GetFileSubsystemCommands().size();
    // The 0 ends the list, so 8000 is added and 8001 behind it is dropped. The size is compared
    // with an earlier count because the frame may already hold commands.
    frame->AddFileSubsystemCommands({8000, 0, 8001});
    ASSERT_EQ(frame->GetFileSubsystemCommands().size(), before + 1);
    EXPECT_EQ(frame->GetFileSubsystemCommands().back(), 8000u);
}

// Since old.smp exists, adding attributes for it has no effect. For new.smp they are kept until
// removed, and an attribute number that was not set, such as 2, reads as empty.
TEST_F(DocumentRegistryTest, PendingAttributesAreKeptOnlyForFilesNotOnDisk) {
    MakeFile("old.smp", {{kSample, "one"}});
    CFAttrGroup attributes;
    attributes.SetAttribute(1, CStr(u"Described"));

    frame->AddPendingFileAttributes(Spec("old.smp").GetPath(), attributes);
    EXPECT_FALSE(frame->HasPendingFileAttributes(Spec("old.smp").GetPath()));
    EXPECT_TRUE(frame->GetPendingFileAttribute(Spec("old.smp").GetPath(), 1).IsEmpty());

    const CStr path = Spec("new.smp").GetPath();
    frame->AddPendingFileAttributes(path, attributes);
    EXPECT_EQ(frame->GetPendingFileAttribute(path, 1), CStr(u"Described"));
    EXPECT_TRUE(frame->GetPendingFileAttribute(path, 2).IsEmpty());
    // A second record for the path does not replace the first.
    CFAttrGroup other;
    other.SetAttribute(1, CStr(u"Other"));
    frame->AddPendingFileAttributes(path, other);
    EXPECT_EQ(frame->GetPendingFileAttribute(path, 1), CStr(u"Described"));
    frame->RemovePendingFileAttributes(path);
    EXPECT_TRUE(frame->GetPendingFileAttribute(path, 1).IsEmpty());
}

// The last argument of MakeFile stores the writer's name as attribute 0. That name is looked up in
// the include list, and the entry's category is the code: T410 and T3XX both give 4. A file with
// no writer, or with one that is not listed, gives 0.
TEST_F(DocumentRegistryTest, TheApplicationCodeOfAFileIsTheCategoryOfTheProgramThatWroteIt) {
    catalogue.SetIncludeList({CAppNameEntry(0, CStr(u"T410"), 4), CAppNameEntry(0, CStr(u"T2XX"), 4),
                              CAppNameEntry(0, CStr(u"T3XX"), 4)});
    MakeFile("t410.smp", {{kSample, "a"}}, {{0, "T410"}});
    MakeFile("t3xx.smp", {{kSample, "b"}}, {{0, "T3XX"}});
    MakeFile("nobody.smp", {{kSample, "c"}});
    MakeFile("other.smp", {{kSample, "d"}}, {{0, "Another program"}});
    EXPECT_EQ(frame->GetFileApplicationCode(Spec("t410.smp")), 4u);
    EXPECT_EQ(frame->GetFileApplicationCode(Spec("t3xx.smp")), 4u);
    EXPECT_EQ(frame->GetFileApplicationCode(Spec("nobody.smp")), 0u);
    EXPECT_EQ(frame->GetFileApplicationCode(Spec("other.smp")), 0u);
}

// A sample offers its own mask and those of its attached parts, and also *.MTH, although no part
// of type 635 is attached here. *.RPO is registered under the same kind but is not offered. The
// conditions file opened on its own has no parent and offers just *.ANC.
TEST_F(DocumentRegistryTest, SaveAsOffersASampleItsPartsAndAStandAlonePartOnlyItself) {
    RegisterPorosimetryKinds(*frame);
    MakeFile("a.smp", {{kSample, "one"}});
    MakeFile("b.anc", {{kConditions, "two"}});
    {
        CTextDoc sample(&catalogue, Spec("a.smp"), HUB_READ, kSample);
        // The parts are declared after the sample, so they are destroyed before the parent they
        // were given.
        CPartDoc conditions(&sample, kConditions);
        CPartDoc penetrometer(&sample, kPenetrometer);
        CPartDoc part(&sample, kPartFile);
        const std::vector<int> expected = [] {
            std::vector<int> keys{KeyOf(u"*.SMP"), KeyOf(u"*.MTH"), KeyOf(u"*.ANC"), KeyOf(u"*.PEN"),
                                  KeyOf(u"*.MTP")};
            // The ids come from the file type table and need not follow the order above, while the
            // frame's list is expected in ascending order.
            std::sort(keys.begin(), keys.end());
            return keys;
        }();
        EXPECT_EQ(frame->GetSaveAsTypeKeys(sample), expected);
    }
    CTextDoc standAlone(&catalogue, Spec("b.anc"), HUB_READ, kConditions);
    EXPECT_EQ(frame->GetSaveAsTypeKeys(standAlone), std::vector<int>{KeyOf(u"*.ANC")});
}

TEST(FileStatusNameTest, TheListReportsNameFiveStatuses) {
    const std::pair<int, UINT> named[] = {{8, 1509}, {2, 1507}, {4, 1508}, {16, 1512}, {32, 1513}};
    for (const auto& [status, id] : named)
        EXPECT_EQ(CMainFrameBase::GetFileStatusName(status), CStr(id)) << status;
    // A status is compared as a whole value, not as a set of bits: 3 and 255 contain the bit of
    // status 2 and still have no name.
    for (const int status : {0, 1, 3, 64, 255})
        EXPECT_TRUE(CMainFrameBase::GetFileStatusName(status).IsEmpty()) << status;
}

// What the Open dialog's status column and the List Files report show for a sample at each stage
// of a low- then a high-pressure run, for one entered by hand and for files of the older format.
TEST(FileStatusNameTest, TheFileListsNameEachStageByTheDataItHolds) {
    const std::pair<int, const char*> stages[] = {
        {8, "No data yet"},         {2, "Being analysed"},        {16, "Low-pressure data"},
        {2, "Being analysed"},      {32, "Low + high pressure"},  {4, "Entered by hand"},
        {256, "Low-pressure data"}, {512, "Low + high pressure"},
    };
    // The program names the statuses of the file dialogs as it does at start-up.
    const FileStatusNamer previous = CFileSelector::SetFileStatusNamer(&CMainFrameBase::GetFileStatusName);
    for (const auto& [status, text] : stages) {
        EXPECT_EQ(CMainFrameBase::GetFileStatusName(status).GetNarrow(), std::string(text)) << status;
        CStr attribute;
        // FileStatusText takes the status as text, the way the file attribute holds it, and must
        // reach the same name through the namer installed above.
        attribute = std::to_string(status);
        EXPECT_EQ(FileStatusText(attribute).GetNarrow(), std::string(text)) << status;
    }
    // The namer is shared by the whole program, so the earlier one is put back for the tests that
    // follow.
    CFileSelector::SetFileStatusNamer(previous);
}

// --- the choice among several sample kinds -------------------------------------------------

class NewSampleTypeChoiceTest : public DocumentRegistryTest {
protected:
    // Three sample kinds end up registered, but *.TSA is listed under 300 and 901 alone, so a .TSA
    // file leaves two to choose between and 625 stays out.
    void RegisterTwoKinds() {
        RegisterPorosimetryKinds(*frame);
        frame->RegisterDocumentType(kScriptKind, kScriptKind, CStr(u"*.TSA"), 1);
        frame->RegisterDocumentType(kOtherKind, kOtherKind, CStr(u"*.TSA"), 1);
    }

    struct SSeen {
        std::vector<std::u16string> texts;
        std::vector<bool> visible;
        int height = 0;
        int clientHeight = 0;
        int templateHeight = 0;
    };

    // Notes the dialog's buttons and size, then acts.
    void OnDialog(SSeen& seen, std::function<INT_PTR(CDialog&)> then) {
        // The script runs later, when the dialog opens. It holds seen by reference, so seen has to
        // outlive that dialog, while then is copied.
        runner.OnNextDialog([&seen, then](CDialog& dialog) {
            for (int id = CNewSampleTypeChoice::kFirstButton; id < CNewSampleTypeChoice::kFirstButton + 4;
                 ++id) {
                CWnd* button = dialog.GetDlgItem(id);
                // A missing button is noted as empty and hidden, which keeps both vectors at four
                // entries in row order.
                seen.texts.push_back(button ? button->GetWindowText() : std::u16string());
                seen.visible.push_back(button && (button->GetStyle() & WS_VISIBLE) != 0);
            }
            RECT rect{};
            dialog.GetWindowRect(&rect);
            seen.height = rect.bottom - rect.top;
            return then(dialog);
        });
    }
};

TEST_F(NewSampleTypeChoiceTest, TwoKindsShowAscendingAndTheDialogShrinksToTwoRows) {
    RegisterTwoKinds();
    // The template's own size, with four rows.
    SSeen full;
    // Four kinds fill the four rows, so this dialog keeps its full height and gives the measure
    // for the smaller one.
    std::vector<WORD> four{300, 501, 625, 901};
    runner.OnNextDialog([&full](CDialog& dialog) {
        RECT rect{};
        dialog.GetWindowRect(&rect);
        full.height = rect.bottom - rect.top;
        dialog.GetClientRect(&rect);
        full.clientHeight = rect.bottom - rect.top;
        return IDCANCEL;
    });
    CNewSampleTypeChoice(false, &four).RunModal();

    SSeen seen;
    OnDialog(seen, [](CDialog& dialog) {
        // Button 101 is the second row. The kinds ascend, so 300 takes the first row and 901 the
        // second, and this click gives kScriptKind.
        NPlatform::SimulateClick(dialog.GetDlgItem(101));
        return IDCANCEL;
    });
    bool ok = false;
    EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(u"new.TSA")), false, ok), kScriptKind);
    EXPECT_TRUE(ok);
    ASSERT_EQ(seen.texts.size(), 4u);
    EXPECT_EQ(seen.texts[0], CStr(3104u).Value());
    EXPECT_EQ(seen.texts[1], CStr(3107u).Value());
    EXPECT_EQ(seen.visible, (std::vector<bool>{true, true, false, false}));
    const int rows = full.clientHeight - 4;
    // The rows fill the client area except for 4 pixels, and two of the four go. With a client
    // height of 106, rows is 102, one row is 102 / 4 = 25, and the dialog loses 102 - 50 = 52, so
    // the remainder of the division goes too.
    EXPECT_EQ(seen.height, full.height - (rows - 2 * (rows / 4)));
}

TEST_F(NewSampleTypeChoiceTest, CancelChoosesNothing) {
    RegisterTwoKinds();
    runner.AnswerDialog(IDCANCEL);
    bool ok = true;
    EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(u"new.TSA")), false, ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CNewSampleTypeChoice::kTemplateId});
}

// The dialog opens even when there is no kind to offer. Cancelling it gives type 0 with ok false,
// as it does when there are buttons.
TEST_F(NewSampleTypeChoiceTest, ASpecNoKindListsShowsNoButtons) {
    RegisterTwoKinds();
    SSeen seen;
    OnDialog(seen, [](CDialog&) { return IDCANCEL; });
    bool ok = true;
    EXPECT_EQ(frame->ChooseSampleKind(CFileSpec(CStr(u"new.XYZ")), false, ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen.visible, (std::vector<bool>(4, false)));
}

TEST_F(NewSampleTypeChoiceTest, TheDefaultsChoiceCarriesItsCaption) {
    RegisterTwoKinds();
    // Both kinds list the sample mask under their own, so the defaults ask too.
    frame->RegisterDocumentType(kScriptKind, 902, CStr(u"*.SMP"), 1);
    // Kind 625 lists *.SMP as well, so the rows are 300, 625 and 901. Button 100 picks the first,
    // and the answer is the type which that kind registered for the mask, 301, not the kind number
    // 300.
    frame->RegisterDocumentType(kOtherKind, 301, CStr(u"*.SMP"), 1);
    std::u16string caption;
    runner.OnNextDialog([&caption](CDialog& dialog) {
        caption = dialog.GetWindowText();
        NPlatform::SimulateClick(dialog.GetDlgItem(100));
        return IDCANCEL;
    });
    bool ok = false;
    EXPECT_EQ(frame->ChooseSampleKindForDefaults(ok), 301);
    EXPECT_TRUE(ok);
    EXPECT_EQ(caption, CStr(CNewSampleTypeChoice::kIdsDefaultsCaption).Value());
}

TEST_F(NewSampleTypeChoiceTest, PictureOfTheChoice) {
    // The kinds go straight to the dialog, without the frame. The picture lands in the current
    // folder, and the test checks that it could be saved, not how it looks.
    std::vector<WORD> kinds{300, 625, 901};
    runner.OnNextDialog([](CDialog& dialog) {
        const std::string path = (std::filesystem::current_path() / "new_sample_type_choice.png").string();
        EXPECT_TRUE(dialog.SaveImage(path));
        return IDCANCEL;
    });
    CNewSampleTypeChoice(false, &kinds).RunModal();
}

} // namespace

namespace {

// The batch exporters come from the report system by number; without one nothing is registered.
TEST_F(DocumentRegistryTest, AnExporterIsTheReportSystemsOfItsNumber) {
    frame->RegisterExporter(4, 19102);
    // The exporter is looked up at registration, not when it is searched for. The call above came
    // before the report system existed and left nothing behind, so it has to be repeated below.
    EXPECT_EQ(frame->FindExporter(4), nullptr) << "no report system installed";
    CReportServicesDouble reports;
    frame->RegisterExporter(4, 19102);
    frame->RegisterExporter(5, 777);
    ASSERT_NE(frame->FindExporter(4), nullptr);
    EXPECT_EQ(frame->FindExporter(5), nullptr) << "the report system has no exporter 777";
    const std::vector<CFileSpec> files{CFileSpec(CStr(u"/data/a.smp"))};
    CReportDest destination;
    CExportOptions options;
    // FindExporter gives a pointer to something callable, checked for null above. Calling it
    // reaches the report system, and the double notes the exporter number as the first half of its
    // record.
    EXPECT_TRUE((*frame->FindExporter(4))(files, destination, options));
    ASSERT_EQ(reports.exports.size(), 1u);
    EXPECT_EQ(reports.exports.front().first, 19102);
}

} // namespace
