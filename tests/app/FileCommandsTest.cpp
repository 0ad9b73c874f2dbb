// The document commands of the File menu in the running program: a small text document kind is
// registered beside the program's own, and the commands are chosen from the menu with the file and
// message dialogs answered by script.
#include "MenuBarSupport.h"
#include "ServiceDoubles.h"
#include "ShellTestSupport.h"
#include "forms/EditorTestSupport.h"
#include "tests/core/SmallFileSystem.h"

#include "app/MainFrameBase.h"
#include "app/T410App.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileTypeTable.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "support/HangLimit.h"
#include "support/SelfChild.h"
#include "support/TestHost.h"

#include <algorithm>
#include <boost/format.hpp>
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kReadOnlyChildVariable = "HGPORO_READ_ONLY_OPEN_CHILD";

using NEditorTest::CScriptedMessages;
using NEditorTest::CTextDoc;

constexpr WORD kTextType = 1501;
// A file type of the program's table that none of its own kinds uses.
constexpr const WCHAR* kTextMask = u"*.DEG";
constexpr UINT kSaveAs = 1000;
constexpr UINT kSaveAll = 1001;
constexpr UINT kSave = 1002;
constexpr UINT kOpen = 1052;
constexpr UINT kNewSample = 1293;
constexpr UINT kExport = 1016;
constexpr UINT kListFiles = 1011;
constexpr UINT kReportFiles = 1018;
constexpr UINT kOpenReports = 1030;

// Set by a test whose document windows must not open.
bool g_failWindows = false;

CContainer* OpenTextWindow(CCoordSubset& document) {
    if (g_failWindows)
        return nullptr;
    auto* container = new CContainer(&document, false);
    if (!container->Create(CRect(0, 0, 500, 300)))
        return nullptr;
    container->ActivateFrame();
    NPlatform::ActivateForTest(container);
    NPlatform::ProcessUiEvents();
    return container;
}

void RegisterTextFactory() {
    RegisterCoordSubsetFactory(
        kTextType,
        [](const CFileSpec& spec, int mode) -> std::unique_ptr<CCoordSubset> {
            return std::make_unique<CTextDoc>(GetFileCatalogue(), spec, mode, kTextType);
        },
        1);
}

class FileCommandsTest : public CShellTest {
protected:
    // Two programs, each with an exporter of its own: this one (T410, code 4, exporter 19102) and a
    // second with an application code of its own (Lab2, code 2, exporter 19110), and a file of each.
    void SetUpTwoProgramsExports(CReportServicesDouble& reports) {
        reports.knownExporters = {19102, 19110};
        GetFileCatalogue()->SetIncludeList(
            {CAppNameEntry(0, CStr(u"T410"), 4), CAppNameEntry(0, CStr(u"Lab2"), 2)});
        frame->RegisterExporter(4, 19102);
        frame->RegisterExporter(2, 19110);
        MakeTextFile("a.deg", "first", "T410");
        MakeTextFile("b.deg", "second", "Lab2");
    }
    void SetUp() override {
        WriteIni("[private]\nShowSplash=0\n");
        std::filesystem::create_directories(Folder());
        ASSERT_TRUE(StartApp());
        RegisterTextFactory();
        frame->RegisterDocumentType(kTextType, kTextType, CStr(kTextMask), 0);
        previousFactory = CCoordSubset::SetEditorFrameFactory(&OpenTextWindow);
        messages = std::make_unique<CScriptedMessages>();
        g_failWindows = false;
    }
    void TearDown() override {
        messages.reset();
        app->ExitInstance();
        CCoordSubset::SetEditorFrameFactory(previousFactory);
        NPlatform::PumpMessages();
    }

    // Starts the program as the user does and takes its main window; false when it refuses to start.
    bool StartApp() {
        SAppOptions options;
        options.host = &TestAppHost();
        options.logger = &logger;
        options.crashHandlers = false;
        app = std::make_unique<CT410App>(options);
        if (!app->InitInstance())
            return false;
        frame = app->GetMainFrame();
        return true;
    }
    std::string Folder() const { return home.Path() + "/docs"; }
    CFileSpec Spec(const std::string& name) const {
        return CFileSpec(CStr(NPlatform::Utf8ToUtf16(Folder() + "/" + name)));
    }
    std::u16string Path(const std::string& name) const { return Spec(name).GetPath().Value(); }

    // A text document file as the program writes it.
    void MakeTextFile(const std::string& name, const std::string& text, const std::string& writer = {},
                      const std::string& status = {}) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(kTextType, text);
        ASSERT_TRUE(file.WriteSubset(item));
        if (!writer.empty())
            file.SetAttribute(0, CStr(NPlatform::Utf8ToUtf16(writer)));
        if (!status.empty())
            file.SetAttribute(3, CStr(NPlatform::Utf8ToUtf16(status)));
        ASSERT_TRUE(file.Commit());
    }
    std::string Bytes(const std::string& name) const { return ReadBytes(Folder() + "/" + name); }

    // The command from the menu bar, as the user chooses it.
    bool Menu(UINT id) { return NMenuBarTest::ChooseMenuCommand(frame, id); }
    void Choose(const std::vector<std::string>& names) {
        std::vector<std::u16string> paths;
        // As the system's dialog gives them.
        for (const std::string& name : names)
            paths.push_back(NPlatform::Utf8ToUtf16(Folder() + "/" + name));
        files.Choose(paths);
    }

    CContainer* ActiveContainer() const { return NMenuBarTest::ActiveContainerOf(frame); }
    CTextDoc* ActiveDocument() const {
        CContainer* window = ActiveContainer();
        return window ? dynamic_cast<CTextDoc*>(window->GetDataObject()) : nullptr;
    }
    std::size_t Windows() const { return frame->GetDocumentWindows().size(); }

    std::unique_ptr<CT410App> app;
    CMainFrameBase* frame = nullptr;
    std::unique_ptr<CScriptedMessages> messages;
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    CCoordSubset::EditorFrameFactory previousFactory = nullptr;
};

TEST_F(FileCommandsTest, OpenOfAFileAlreadyOpenActivatesItsWindowAndReadsNothing) {
    MakeTextFile("a.deg", "first");
    MakeTextFile("b.deg", "other");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->text, CStr(u"first"));
    CContainer* first = ActiveContainer();
    Choose({"b.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 2u);

    // A second read would put the file's text back.
    dynamic_cast<CTextDoc*>(first->GetDataObject())->text = CStr(u"edited in memory");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_EQ(Windows(), 2u);
    EXPECT_EQ(ActiveContainer(), first);
    EXPECT_EQ(ActiveDocument()->text, CStr(u"edited in memory"));
}

// The name a new sample would get is New Sample's: Open's name box names no file that is missing.
TEST_F(FileCommandsTest, OpenProposesNoNameOfAFileThatDoesNotExist) {
    CSampleServicesDouble samples;
    samples.nextName = CStr(u"000-001.SMP");
    files.Cancel();
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(files.Runs().size(), 1u);
    EXPECT_EQ(files.Runs()[0].fileName, u"*.SMP");
    EXPECT_EQ(Windows(), 0u);
}

// The status column of the Open dialog names each file's status as the program's file lists do.
TEST_F(FileCommandsTest, OpenShowsEachFilesStatusAsText) {
    struct SCase {
        const char* status;
        CStr shown;
    };
    const SCase cases[] = {
        {"8", CStr(1509u)},   {"16", CStr(1512u)}, {"256", CStr(1512u)}, {"32", CStr(1513u)},
        {"512", CStr(1513u)}, {"2", CStr(1507u)},  {"4", CStr(1508u)},   {"64", CStr(1511u)},
        {"0", CStr(u"0")},    {"77", CStr(u"77")}, {"", CStr()},
    };
    for (const SCase& c : cases) {
        const std::string name = std::string("s") + c.status + ".deg";
        MakeTextFile(name, "text", {}, c.status);
    }
    // What a row shows is what the listing read of the file.
    files.EnterFolder(NPlatform::Utf8ToUtf16(Folder()));
    files.ListFolder();
    files.Cancel();
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(files.Runs().size(), 1u);
    const NPlatform::SFileDialogOptions& open = files.Runs()[0];
    ASSERT_TRUE(static_cast<bool>(open.columnText));
    for (const SCase& c : cases) {
        const std::string name = std::string("s") + c.status + ".deg";
        EXPECT_EQ(open.columnText(Path(name), NPlatform::EFileDialogColumn::Status), c.shown.Value())
            << "status " << c.status;
    }
}

TEST_F(FileCommandsTest, OpenOfANewNameMakesTheDocumentWithPendingAttributesUntilSaved) {
    Choose({"new.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u);
    const CStr path = Spec("new.deg").GetPath();
    EXPECT_TRUE(frame->HasPendingFileAttributes(path));
    // The catalogue answers for the file from the frame's record.
    CFAttrGroup marked;
    marked.SetAttribute(1, CStr(u"Pending description"));
    frame->RemovePendingFileAttributes(path);
    if (!Spec("new.deg").FileExists()) {
        frame->AddPendingFileAttributes(path, marked);
        EXPECT_EQ(GetFileCatalogue()->GetFileAttribute(Spec("new.deg"), 1), CStr(u"Pending description"));
    }
    ASSERT_NE(ActiveContainer(), nullptr);
    ActiveDocument()->text = CStr(u"typed");
    ActiveContainer()->SetModified(true);
    ASSERT_TRUE(Menu(kSave));
    EXPECT_FALSE(frame->HasPendingFileAttributes(path));
    EXPECT_TRUE(Spec("new.deg").FileExists());
}

// The file dialog completes a typed name with the current type's extension, so a name no kind
// lists is handed to the opening step directly.
TEST_F(FileCommandsTest, OpenOfANewNameNoKindListsShows1406AndMakesNoFile) {
    frame->OpenPath(Spec("new.xyz"), false);
    EXPECT_TRUE(messages->Saw(1406));
    EXPECT_NE(messages->shown.back().second.Value().find(u"new.xyz"), std::u16string::npos);
    EXPECT_EQ(Windows(), 0u);
    EXPECT_FALSE(Spec("new.xyz").FileExists());
    EXPECT_FALSE(frame->HasPendingFileAttributes(Spec("new.xyz").GetPath()));
}

// A text file under a document's name is not ours: the message says so rather than blame the file
// system.
TEST_F(FileCommandsTest, AnExistingFileThatIsNoDocumentIsNamedNotOursWithItsPathCut) {
    WriteBytes(Folder() + "/plain.deg", "just some text, no document");
    Choose({"plain.deg"});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_EQ(Windows(), 0u);
    EXPECT_FALSE(messages->Saw(2719)) << "no file-system error";
    ASSERT_TRUE(messages->Saw(3367));
    const CStr compact = Spec("plain.deg").GetCompactPath(54);
    EXPECT_NE(messages->shown.back().second.Value().find(compact.Value()), std::u16string::npos);
    EXPECT_EQ(Bytes("plain.deg"), "just some text, no document");
}

// The boxes shown, the application log's lines left out.
std::vector<CStr> Boxes(const CScriptedMessages& messages) {
    std::vector<CStr> boxes;
    for (const auto& [kind, text] : messages.shown) {
        if (kind != UMK_LOG)
            boxes.push_back(text);
    }
    return boxes;
}

// A document this program reads but cannot open as asked (another window holds it for editing):
// the refusal is told once, with its reason, and the file is not called another program's.
TEST_F(FileCommandsTest, AnOpenRefusedForAReasonItToldIsNotCalledAForeignFile) {
    MakeTextFile("held.deg", "kept");
    auto holder = std::make_unique<CTextDoc>(GetFileCatalogue(), Spec("held.deg"), HUB_EXCLUSIVE, kTextType);
    ASSERT_TRUE(holder->IsBound());
    Choose({"held.deg"});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_EQ(Windows(), 0u);
    const std::vector<CStr> boxes = Boxes(*messages);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes.front().Find(CStr(u"in use")), 0) << boxes.front().GetNarrow();
    EXPECT_FALSE(messages->Saw(3367));
}

// A full disk: a document there still opens without a word (opening writes nothing, not even the
// mark of a document not marked yet), and Save As onto it tells the disk's own reason once (error
// 28), with no second box guessing another, and leaves the window as it was.
TEST_F(FileCommandsTest, AFullDiskIsToldOnceWithItsOwnReason) {
    const std::string full = Folder() + "/full";
    std::filesystem::create_directories(full);
    CSmallFileSystem disk(full);
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    MakeTextFile("full/a.deg", "first", {}, "8");
    MakeTextFile("full/unmarked.deg", "second");
    ASSERT_TRUE(disk.Fill());
    const std::string before = Bytes("full/a.deg");
    const std::string unmarked = Bytes("full/unmarked.deg");

    Choose({"full/unmarked.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u) << "a document on a full disk can still be read";
    std::vector<CStr> boxes = Boxes(*messages);
    EXPECT_TRUE(boxes.empty()) << boxes.front().GetNarrow();
    EXPECT_TRUE(Bytes("full/unmarked.deg") == unmarked);
    ActiveContainer()->Close(true);
    NPlatform::PumpMessages();

    messages->shown.clear();
    Choose({"full/a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u);
    EXPECT_TRUE(Boxes(*messages).empty());
    CContainer* window = ActiveContainer();
    ActiveDocument()->text = CStr(u"edited");
    window->SetModified(true);

    Choose({"full/b.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    boxes = Boxes(*messages);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes.front().Find(CStr(u"error 28")), 0) << boxes.front().GetNarrow();
    EXPECT_EQ(boxes.front().Find(CStr(u"write-protected")), -1) << "no guessed reason";
    EXPECT_EQ(Windows(), 1u);
    EXPECT_EQ(ActiveContainer(), window);
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("full/a.deg"));
    EXPECT_TRUE(Bytes("full/a.deg") == before);
}

// A write-protected document: Save of it, and Save As over it, say why it cannot be written (the
// mark, error 13) and leave it as it was. The mark binds every user, so the case needs no other one.
TEST_F(FileCommandsTest, SaveAndSaveAsOverAWriteProtectedFileSayWhy) {
    MakeTextFile("a.deg", "first");
    MakeTextFile("kept.deg", "kept");
    std::filesystem::permissions(Folder() + "/kept.deg", std::filesystem::perms(0444));
    const std::string kept = Bytes("kept.deg");
    const auto toldWhy = [this] {
        const std::vector<CStr> boxes = Boxes(*messages);
        return boxes.size() == 1 && boxes.front().Find(CStr(u"kept.deg")) >= 0 &&
               boxes.front().Find(CStr(u"write-protected")) >= 0 &&
               boxes.front().Find(CStr(u"error 13")) >= 0;
    };

    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ActiveDocument()->text = CStr(u"edited");
    ActiveContainer()->SetModified(true);
    messages->shown.clear();
    // Replacing the existing file is answered Yes.
    messages->answers.push_back(0);
    Choose({"kept.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_TRUE(toldWhy()) << (Boxes(*messages).empty() ? std::string()
                                                        : Boxes(*messages).back().GetNarrow());
    EXPECT_TRUE(Bytes("kept.deg") == kept);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("a.deg"));

    Choose({"kept.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_NE(ActiveDocument(), nullptr);
    ASSERT_EQ(ActiveDocument()->GetFileSpec(), Spec("kept.deg"));
    messages->shown.clear();
    ASSERT_TRUE(Menu(kSave));
    EXPECT_TRUE(toldWhy()) << (Boxes(*messages).empty() ? std::string()
                                                        : Boxes(*messages).back().GetNarrow());
    EXPECT_TRUE(Bytes("kept.deg") == kept);
}

// A name typed with blanks around it is the name without them, as the system's own dialogs take
// it: Save As of "S1 " writes S1, and " S2 " is the existing S2, which is asked about first.
TEST_F(FileCommandsTest, SaveAsTakesTheTypedNameWithoutTheBlanksAroundIt) {
    MakeTextFile("a.deg", "first");
    MakeTextFile("S2.deg", "second");
    const std::string second = Bytes("S2.deg");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_NE(ActiveDocument(), nullptr);

    // Replacing S2 is answered No: nothing is written.
    messages->answers.push_back(1);
    Choose({" S2 .deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_FALSE(messages->shown.empty()) << "replacing the existing file is asked about";
    EXPECT_TRUE(Bytes("S2.deg") == second);
    EXPECT_FALSE(Spec(" S2 .deg").FileExists());
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("a.deg"));

    Choose({"S1 .deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_FALSE(Spec("S1 .deg").FileExists());
    EXPECT_TRUE(Spec("S1.deg").FileExists());
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("S1.deg"));
}

TEST_F(FileCommandsTest, SaveAndCloseWithoutAnActiveDocumentLeaveTheCommandToOthers) {
    EXPECT_EQ(frame->OnSave(), 0);
    EXPECT_EQ(frame->OnCloseDocument(), 0);
}

TEST_F(FileCommandsTest, SaveAsIsOfferedForAnActiveDocumentOfARegisteredKind) {
    const auto grayed = [this](UINT id) {
        NPlatform::SimulateMenuPopup(frame, 0);
        NPlatform::ProcessUiEvents();
        return (GetMenu(frame)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grayed(kSaveAs));
    EXPECT_FALSE(grayed(kOpen));
    MakeTextFile("a.deg", "first");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_FALSE(grayed(kSaveAs));
    EXPECT_FALSE(grayed(kSaveAll));
}

TEST_F(FileCommandsTest, ANewDocumentIsUntitledAndSaveAsOntoItsOwnFileKeepsTheWindow) {
    CContainer* window = frame->NewDocument(kTextType);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsUntitled());
    const CFileSpec own = window->GetDataObject()->GetFileSpec();
    files.Choose({own.GetPath().Value()});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_EQ(Windows(), 1u);
    EXPECT_EQ(ActiveContainer(), window);
    EXPECT_FALSE(window->IsUntitled());
    EXPECT_TRUE(own.FileExists());
}

// The first save of an untitled document asks for its name and, as Save As does, hands the
// document to a window on the new file: one window is left, whichever way the save came.
TEST_F(FileCommandsTest, FirstSaveOfAnUntitledDocumentReplacesItsWindow) {
    enum class EPath { Save, SaveAll, SaveButton };
    for (const EPath path : {EPath::Save, EPath::SaveAll, EPath::SaveButton}) {
        SCOPED_TRACE(static_cast<int>(path));
        CContainer* window = frame->NewDocument(kTextType);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsUntitled());
        ASSERT_EQ(Windows(), 1u);
        dynamic_cast<CTextDoc&>(*window->GetDataObject()).text = CStr(u"new");
        window->SetModified(true);
        const std::string name = "saved" + std::to_string(static_cast<int>(path)) + ".deg";
        Choose({name});
        switch (path) {
        case EPath::Save:
            ASSERT_TRUE(Menu(kSave));
            break;
        case EPath::SaveAll:
            ASSERT_TRUE(Menu(kSaveAll));
            break;
        case EPath::SaveButton:
            ASSERT_NE(window->GetSaveButton(), nullptr);
            NPlatform::SimulateClick(window->GetSaveButton());
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
            break;
        }
        NPlatform::PumpMessages();
        ASSERT_EQ(Windows(), 1u);
        ASSERT_NE(ActiveDocument(), nullptr);
        EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec(name));
        EXPECT_EQ(ActiveDocument()->text, CStr(u"new"));
        EXPECT_FALSE(ActiveContainer()->IsUntitled());
        EXPECT_TRUE(Spec(name).FileExists());
        // A later edit and save writes the new file in place, with no question.
        ActiveDocument()->text = CStr(u"again");
        ActiveContainer()->SetModified(true);
        ASSERT_TRUE(Menu(kSave));
        EXPECT_EQ(Windows(), 1u);
        EXPECT_TRUE(messages->shown.empty());
        ActiveContainer()->Close(true);
        NPlatform::PumpMessages();
        ASSERT_EQ(Windows(), 0u);
    }
}

TEST_F(FileCommandsTest, SaveAsToANewNameGivesAWindowOnTheNewFileAndLeavesTheOldOne) {
    MakeTextFile("a.deg", "first");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_NE(ActiveDocument(), nullptr);
    const std::string before = Bytes("a.deg");
    ActiveDocument()->text = CStr(u"edited");
    ActiveContainer()->SetModified(true);

    Choose({"b.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    ASSERT_EQ(Windows(), 1u);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("b.deg"));
    EXPECT_EQ(ActiveDocument()->text, CStr(u"edited"));
    EXPECT_TRUE(Bytes("a.deg") == before);
    CSubsetFile written(nullptr, Spec("b.deg"), CHubKey{}, 3);
    EXPECT_EQ(written.GetAttribute(0), GetFileCatalogue()->GetAppName(kTextType));
}

TEST_F(FileCommandsTest, SaveAsOntoAFileOpenInAnotherWindowChangesNeitherFile) {
    MakeTextFile("a.deg", "first");
    MakeTextFile("b.deg", "second");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    Choose({"b.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 2u);
    const std::string a = Bytes("a.deg");
    const std::string b = Bytes("b.deg");

    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_TRUE(messages->Saw(3364));
    EXPECT_EQ(Windows(), 2u);
    EXPECT_TRUE(Bytes("a.deg") == a);
    EXPECT_TRUE(Bytes("b.deg") == b);
}

// A failed read leaves a document of defaults; nothing of it may reach the file or another one.
TEST_F(FileCommandsTest, ADocumentWhoseReadFailedIsShownReadOnlyAndNeverWritten) {
    MakeTextFile("a.deg", "first");
    std::string before = Bytes("a.deg");
    {
        CSampleServicesDouble samples;
        samples.failedReads.insert(Spec("a.deg").GetPath());
        Choose({"a.deg"});
        ASSERT_TRUE(Menu(kOpen));
        EXPECT_TRUE(messages->Saw(3366));
        EXPECT_NE(messages->shown.back().second.Value().find(u"a.deg"), std::u16string::npos);
        ASSERT_EQ(Windows(), 1u);
        CContainer* window = ActiveContainer();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsReadOnly());
        EXPECT_TRUE(Bytes("a.deg") == before) << "nothing written on opening";
        // Neither in place nor anywhere else.
        messages->shown.clear();
        ASSERT_TRUE(Menu(kSave));
        EXPECT_TRUE(messages->Saw(2647));
        // Refused before a file is asked for, so no answer is queued for the dialog.
        const std::size_t asked = files.Runs().size();
        ASSERT_TRUE(Menu(kSaveAs));
        EXPECT_TRUE(messages->Saw(3365));
        EXPECT_EQ(files.Runs().size(), asked);
        // Whatever marked it changed, closing asks nothing: there is nothing it could save.
        window->SetModified(true);
        messages->shown.clear();
        window->Close(false);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        EXPECT_FALSE(messages->Saw(1710));
        EXPECT_EQ(Windows(), 0u);
        EXPECT_TRUE(Bytes("a.deg") == before) << "nothing written on closing";
    }
    // Opened while it read well, then found failed: Save As refuses before asking for a file.
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u);
    EXPECT_FALSE(ActiveContainer()->IsReadOnly());
    messages->shown.clear();
    before = Bytes("a.deg");
    CSampleServicesDouble samples;
    samples.failedReads.insert(Spec("a.deg").GetPath());
    const std::size_t asked = files.Runs().size();
    Choose({"b.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    EXPECT_TRUE(messages->Saw(3365));
    EXPECT_FALSE(Spec("b.deg").FileExists());
    EXPECT_EQ(files.Runs().size(), asked);
    EXPECT_TRUE(Bytes("a.deg") == before);
}

// Every control of the page is disabled, whatever refreshed it last.
void ExpectAllControlsDisabled(CWnd* page) {
    for (CWnd* child = page->GetTopWindow(); child; child = child->GetNextWindow()) {
        EXPECT_FALSE(child->IsWindowEnabled()) << "control " << child->GetDlgCtrlID();
        ExpectAllControlsDisabled(child);
    }
}

// Another writer holds the file: the program shows it, holds it for reading only and writes nothing.
TEST_F(FileCommandsTest, AFileAnotherWriterHoldsOpensReadOnly) {
    MakeTextFile("held.deg", "kept");
    const std::string before = Bytes("held.deg");
    NPlatform::CFileLock other;
    ASSERT_TRUE(other.Acquire(Folder() + "/held.deg", false));
    Choose({"held.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 1u);
    EXPECT_TRUE(messages->shown.empty()) << "only a failed read is worth a message";
    CContainer* window = ActiveContainer();
    CTextDoc* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->editor, nullptr);
    EXPECT_TRUE(window->IsReadOnly());
    EXPECT_TRUE(document->IsHeldForReading());
    EXPECT_EQ(document->GetFileStatus(), HUB_READ) << "blocks no run and no other window";
    EXPECT_EQ(document->text, CStr(u"kept"));
    EXPECT_NE(std::u16string(window->GetWindowText()).find(CStr(2924).Value()), std::u16string::npos);
    ExpectAllControlsDisabled(document->editor);
    // A rule or a refresh that enables a field does not get through.
    document->editor->first->Enable(true);
    window->RefreshAll();
    ExpectAllControlsDisabled(document->editor);
    document->editor->second->Enable(true);
    document->editor->second->SetDirty(true);
    window->OnPageStateChanged(document->editor);
    ExpectAllControlsDisabled(document->editor);
    ASSERT_NE(window->GetSaveButton(), nullptr);
    EXPECT_FALSE(window->GetSaveButton()->IsWindowEnabled());
    window->SetModified(true);
    EXPECT_FALSE(window->GetSaveButton()->IsWindowEnabled());

    const std::string picture = (std::filesystem::current_path() / "read_only_window.png").string();
    EXPECT_TRUE(window->SaveImage(picture));

    ASSERT_TRUE(Menu(kSave));
    EXPECT_TRUE(messages->Saw(2647));
    EXPECT_TRUE(Bytes("held.deg") == before);

    // Save As to a new name gives a normal window on the new file; the held file stays as it was.
    Choose({"copy.deg"});
    ASSERT_TRUE(Menu(kSaveAs));
    ASSERT_EQ(Windows(), 1u);
    CContainer* copy = ActiveContainer();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsReadOnly());
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileSpec(), Spec("copy.deg"));
    EXPECT_TRUE(ActiveDocument()->IsEditable());
    EXPECT_EQ(std::u16string(copy->GetWindowText()).find(CStr(2924).Value()), std::u16string::npos);
    EXPECT_TRUE(Bytes("held.deg") == before);
    CSubsetFile written(nullptr, Spec("copy.deg"), CHubKey{}, 3);
    NCatalogueTest::CPayloadItem item(kTextType, {});
    ASSERT_NE(written.ReadItem(item), 0);
    EXPECT_EQ(item.payload, "kept");
}

// A user without write access to the file: it opens read-only instead of being refused, and
// nothing reaches it. Root may write anything, so the case runs in a new process of this test
// program that becomes another user; it leaves the path of its program folder in the file of its
// order, since it cannot remove that folder itself once it is another user.
TEST_F(FileCommandsTest, AFileTheUserMayNotWriteOpensReadOnly) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    const std::string note = home.Path() + "/child-home";
    EXPECT_EQ(RunSelfOnTest("FileCommandsTest.DISABLED_AsAnotherUserAFileItMayNotWriteOpensReadOnly",
                            kReadOnlyChildVariable, note),
              0);
    const std::filesystem::path childHome = ReadBytes(note);
    EXPECT_FALSE(childHome.empty()) << "the child ran";
    if (childHome.filename().string().rfind("hgporo-test-", 0) == 0)
        std::filesystem::remove_all(childHome);
}

TEST_F(FileCommandsTest, DISABLED_AsAnotherUserAFileItMayNotWriteOpensReadOnly) {
    const std::optional<std::string> note = SelfChildOrder(kReadOnlyChildVariable);
    if (!note)
        GTEST_SKIP() << "started by AFileTheUserMayNotWriteOpensReadOnly";
    WriteBytes(*note, home.Path());
    MakeTextFile("locked.deg", "kept");
    const std::string before = Bytes("locked.deg");
    namespace fs = std::filesystem;
    for (fs::path folder = Folder(); folder.has_relative_path() && folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (folder == fs::temp_directory_path())
            break;
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(Folder() + "/locked.deg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Choose({"locked.deg"});
    ASSERT_TRUE(::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
    EXPECT_TRUE(Menu(kOpen));
    EXPECT_EQ(Windows(), 1);
    CContainer* window = ActiveContainer();
    CTextDoc* document = ActiveDocument();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(window->IsReadOnly());
    EXPECT_EQ(document->text, CStr(u"kept"));
    EXPECT_FALSE(messages->Saw(2719));
    Menu(kSave);
    EXPECT_TRUE(messages->Saw(2647));
    EXPECT_TRUE(Bytes("locked.deg") == before);
    EndSelfChild();
}

TEST_F(FileCommandsTest, SaveAllTakesTheTextStillBeingTyped) {
    MakeTextFile("a.deg", "first");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    CTextDoc* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->editor, nullptr);
    FocusControl(*document->editor, IDC_TEST_VIEW_FIRST);
    NPlatform::SimulateTyping(u"typed");
    NPlatform::ProcessUiEvents();
    ASSERT_TRUE(frame->OnSaveAll());
    NPlatform::ProcessUiEvents();
    CSubsetFile file(nullptr, Spec("a.deg"), CHubKey{}, 3);
    NCatalogueTest::CPayloadItem item(kTextType, {});
    ASSERT_NE(file.ReadItem(item), 0);
    EXPECT_EQ(item.payload, "typed");
}

TEST_F(FileCommandsTest, CloseAllWithOneWindowRefusingKeepsItActiveAndTheProgramOpen) {
    MakeTextFile("a.deg", "first");
    MakeTextFile("b.deg", "second");
    Choose({"a.deg"});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* refusing = ActiveContainer();
    ASSERT_NE(refusing, nullptr);
    refusing->SetModified(true);
    Choose({"b.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 2u);
    // Cancel at the question about the changed document.
    messages->answers.push_back(2);
    ASSERT_TRUE(Menu(CMainFrameBase::kCloseAllCommand));
    ASSERT_EQ(Windows(), 1u);
    EXPECT_EQ(ActiveContainer(), refusing);
    EXPECT_TRUE(frame->IsWindowVisible());
}

// New Sample names the file from the default sample's sequence and gives the new sample the
// sequence's next identifier.
TEST_F(FileCommandsTest, NewSampleNamesTheFileFromTheSequenceAndOpensItUntitled) {
    CSampleServicesDouble samples;
    samples.sampleTypes.insert(kTextType);
    samples.nextName = CStr(u"S-0042.SMP");
    frame->RegisterDocumentType(kTextType, kTextType, CStr(u"*.SMP"), 1);
    ASSERT_TRUE(Menu(kNewSample));
    ASSERT_EQ(Windows(), 1u);
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_EQ(window->GetDataObject()->GetFileSpec().GetFileName(), CStr(u"S-0042.SMP"));
    ASSERT_EQ(samples.identifiersTaken.size(), 1u);
    EXPECT_EQ(samples.identifiersTaken.front().second, window->GetDataObject());
    ASSERT_EQ(samples.namesAsked.size(), 1u);
    EXPECT_EQ(samples.namesAsked.front().first, kTextType);
}

TEST_F(FileCommandsTest, ExportHandsEachProgramsFilesToItsExporterLowestCodeFirst) {
    CReportServicesDouble reports;
    SetUpTwoProgramsExports(reports);
    MakeTextFile("c.deg", "third", "T410");
    MakeTextFile("d.deg", "fourth", "Unknown program");

    // Through the menu: the dialog offers the files this program accepts.
    Choose({"a.deg", "c.deg"});
    ASSERT_TRUE(Menu(kExport));
    ASSERT_EQ(reports.exports.size(), 1u);
    EXPECT_EQ(reports.exports[0].first, 19102);
    EXPECT_EQ(reports.exports[0].second, (std::vector<CFileSpec>{Spec("a.deg"), Spec("c.deg")}));

    reports.exports.clear();
    frame->ExportFiles({Spec("a.deg"), Spec("b.deg"), Spec("c.deg"), Spec("d.deg")});
    ASSERT_EQ(reports.exports.size(), 2u);
    EXPECT_EQ(reports.exports[0].first, 19110);
    EXPECT_EQ(reports.exports[0].second, (std::vector<CFileSpec>{Spec("b.deg")}));
    EXPECT_EQ(reports.exports[1].first, 19102);
    EXPECT_EQ(reports.exports[1].second, (std::vector<CFileSpec>{Spec("a.deg"), Spec("c.deg")}));

    // A false answer stops the export before the next program's files.
    reports.exports.clear();
    reports.exportResult = false;
    frame->ExportFiles({Spec("a.deg"), Spec("b.deg")});
    ASSERT_EQ(reports.exports.size(), 1u);
    EXPECT_EQ(reports.exports[0].first, 19110);
}

TEST_F(FileCommandsTest, EveryExporterOfOneExportSharesTheDestinationAndTheOptions) {
    CReportServicesDouble reports;
    SetUpTwoProgramsExports(reports);
    frame->ExportFiles({Spec("a.deg"), Spec("b.deg")});
    ASSERT_EQ(reports.exportDestinations.size(), 2u);
    EXPECT_EQ(reports.exportDestinations[0], reports.exportDestinations[1]);
    ASSERT_EQ(reports.exportOptions.size(), 2u);
    EXPECT_EQ(reports.exportOptions[0], CExportOptions(1, 0, 1, 0, 0, 1, 0));
}

TEST_F(FileCommandsTest, ListFilesHandsTheChosenFilesToTheListRunner) {
    EXPECT_FALSE(Menu(kListFiles)) << "grayed without the report system";
    CReportServicesDouble reports;
    MakeTextFile("a.deg", "first");
    MakeTextFile("b.deg", "second");
    Choose({"a.deg", "b.deg"});
    ASSERT_TRUE(Menu(kListFiles));
    ASSERT_EQ(reports.lists.size(), 1u);
    EXPECT_EQ(reports.lists[0].title, CStr(u"List Files"));
    EXPECT_EQ(reports.lists[0].files, (std::vector<CFileSpec>{Spec("a.deg"), Spec("b.deg")}));
    ASSERT_EQ(files.Runs().size(), 1u);
    EXPECT_EQ(files.Runs()[0].title, CStr(1603u).Value());
    // The list file proposed in the proposed folder.
    EXPECT_EQ(files.Runs()[0].fileName, u"LIST.LST");

    files.Cancel();
    ASSERT_TRUE(Menu(kListFiles));
    EXPECT_EQ(reports.lists.size(), 1u) << "a cancelled selector lists nothing";
}

TEST_F(FileCommandsTest, ReportFilesHandsEachChosenFileToItsSampleReport) {
    CSampleServicesDouble samples;
    frame->RegisterDocumentType(700, 701, CStr(u"*.SMP"), 1);
    // A part file of the same kind, listed before the sample files: it has no report.
    frame->RegisterDocumentType(700, 702, CStr(u"*.ANC"), 0);
    frame->RegisterReportFlags(700, 0x36);
    frame->RegisterReportFlags(kTextType, 0x01);
    MakeTextFile("a.SMP", "first");
    MakeTextFile("b.SMP", "second");
    Choose({"a.SMP", "b.SMP"});
    ASSERT_TRUE(Menu(kReportFiles));
    ASSERT_EQ(files.Runs().size(), 1u);
    ASSERT_FALSE(files.Runs()[0].types.empty());
    EXPECT_EQ(files.Runs()[0].types[0].mask, u"*.SMP");
    ASSERT_EQ(samples.reports.size(), 2u);
    EXPECT_EQ(samples.reports[0].path, Spec("a.SMP").GetPath());
    EXPECT_EQ(samples.reports[1].path, Spec("b.SMP").GetPath());
    for (const auto& report : samples.reports) {
        EXPECT_EQ(report.flags, 0x37u);
        EXPECT_FALSE(report.single);
        // The selector's destination: several files, each report named after its source.
        EXPECT_EQ(report.destination.GetFileSpec().GetFolder(), Spec("a.SMP").GetFolder());
        EXPECT_EQ(report.destination.GetFileSpec().GetName(), CStr(u"*"));
    }
    samples.reports.clear();
    Choose({"b.SMP"});
    ASSERT_TRUE(Menu(kReportFiles));
    ASSERT_EQ(samples.reports.size(), 1u);
    EXPECT_TRUE(samples.reports[0].single);
    EXPECT_EQ(samples.reports[0].destination.GetFileSpec().GetPath(), Spec("b.SMP").GetPath());
}

TEST_F(FileCommandsTest, OpenReportFilesOpensEachChosenFile) {
    EXPECT_FALSE(Menu(kOpenReports)) << "grayed without the report system";
    CReportServicesDouble reports;
    MakeTextFile("one.REP", "1");
    MakeTextFile("two.REP", "2");
    Choose({"one.REP", "two.REP"});
    ASSERT_TRUE(Menu(kOpenReports));
    EXPECT_EQ(reports.openedReports,
              (std::vector<CStr>{Spec("one.REP").GetPath(), Spec("two.REP").GetPath()}));
    ASSERT_EQ(files.Runs().size(), 1u);
    EXPECT_EQ(files.Runs()[0].title, CStr(1590u).Value());
    EXPECT_TRUE(files.Runs()[0].mustExist);
}

TEST_F(FileCommandsTest, ExportWithoutAnExporterDoesNothing) {
    EXPECT_FALSE(Menu(kExport)) << "grayed";
    EXPECT_EQ(frame->OnExport(), 1);
    EXPECT_TRUE(files.Runs().empty());
}

TEST_F(FileCommandsTest, ADocumentWhoseWindowCannotOpenLeavesNoFile) {
    g_failWindows = true;
    EXPECT_EQ(frame->NewDocument(kTextType), nullptr);
    EXPECT_TRUE(messages->Saw(1397));
    EXPECT_EQ(Windows(), 0u);
    Choose({"new.deg"});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_FALSE(Spec("new.deg").FileExists());
    EXPECT_FALSE(frame->HasPendingFileAttributes(Spec("new.deg").GetPath()));
    // Neither the proposed name nor the chosen one is left on disk.
    const std::string proposedFolder(GetFileSubsystem()->FindSelectorInfo(1).GetFolder().GetNarrow());
    for (const std::string& folder : {Folder(), proposedFolder}) {
        if (!std::filesystem::exists(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_FALSE(CFileSpec(CStr(entry.path().u16string())).HasExtensionOf(CStr(kTextMask)))
                << entry.path();
    }
}

// The system closes the program (a logout, a shutdown) while a document has changes: nothing is
// asked and the changes are lost, but the application log names the document, and the next start
// tells of it once; the start after that says nothing.
TEST_F(FileCommandsTest, ASignalCloseNamesTheDocumentsWhoseChangesWereNotSaved) {
    MakeTextFile("changed.deg", "first");
    MakeTextFile("unchanged.deg", "second");
    Choose({"changed.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_NE(ActiveDocument(), nullptr);
    ActiveDocument()->text = CStr(u"typed");
    ActiveContainer()->SetModified(true);
    Choose({"unchanged.deg"});
    ASSERT_TRUE(Menu(kOpen));
    ASSERT_EQ(Windows(), 2u);
    const std::u16string changed = Spec("changed.deg").GetDisplayPath().Value();
    const std::u16string notSaved = CStr(FormatFromResource(3038) % CStr(changed)).Value();

    // The program's own message service (its application log) hears the close, as in the program.
    messages.reset();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    for (const NHangLimit::CDeadline deadline; frame->GetSafeHwnd() && !deadline.Passed();)
        NPlatform::ProcessUiEvents();
    ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the signal closed the main window";
    const std::u16string log = NPlatform::Utf8ToUtf16(ReadBytes(LogPath()));
    EXPECT_NE(log.find(notSaved), std::u16string::npos) << ReadBytes(LogPath());
    EXPECT_EQ(log.find(u"unchanged.deg"), std::u16string::npos);
    app->ExitInstance();

    const std::u16string told = CStr(FormatFromResource(3039) % CStr(changed)).Value();
    for (const bool expected : {true, false}) {
        SCOPED_TRACE(expected ? "the next start" : "the start after it");
        app.reset();
        messages = std::make_unique<CScriptedMessages>();
        ASSERT_TRUE(StartApp());
        std::vector<std::u16string> texts;
        for (const auto& [kind, text] : messages->shown)
            texts.push_back(text.Value());
        const auto count = std::count(texts.begin(), texts.end(), told);
        EXPECT_EQ(count, expected ? 1 : 0);
        EXPECT_EQ(std::count_if(
                      texts.begin(), texts.end(),
                      [](const std::u16string& text) { return text.find(u".deg") != std::u16string::npos; }),
                  count)
            << "nothing else names a document";
        app->ExitInstance();
    }
}

} // namespace
