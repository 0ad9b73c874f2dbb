// The File menu tried as a new user would, end to end through the running program: a new sample
// typed on every page, saved, closed and opened again; values saved with the focus still in their
// field; a file another writer holds and a damaged copy opened read-only; the default sample's
// numbering; opening what is open already.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/files/MethodCombo.h"
#include "forms/lists/MMGridField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/controls/Static.h"
#include "platform/runtime/FileLock.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/T2PressureTable.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/conditions/editors/PTableGrid.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/HgPoroDefaultMethodEditor.h"
#include "sample/info/HgPoroSampleInfoEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/PenPropEditor.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/core/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <fstream>
#include <iterator>
#include <regex>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using namespace NSampleAppTest;

constexpr UINT kClose = 1003;
constexpr UINT kSaveAs = 1000;
constexpr UINT kSaveAll = 1001;
constexpr UINT kEditDefaultSample = 1033;
constexpr WORD kConditionsType = 627;
constexpr int kPenetrometerButton = 1108;
constexpr int kPenetrometerCombo = 1107;
constexpr int kPenConstant = 103;
constexpr int kPenFirstOther = 106;
constexpr int kPressureColumn = 4;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PathOf(const CFileSpec& spec) {
    return spec.GetLocalPath();
}

class FileMenuSampleTest : public CSampleAppFixture {
protected:
    template <class Page> Page* ShowPage(CContainer* window, int templateId) {
        window->SelectSubPage(1);
        NPlatform::ProcessUiEvents();
        auto* page = dynamic_cast<Page*>(window->FindPageByTemplate(templateId));
        if (page)
            window->SelectPage(window->GetPageIndex(page), false);
        NPlatform::ProcessUiEvents();
        return page;
    }
    CSampleBase* DefaultSample() const {
        CFileSubsystem* files = GetFileSubsystem();
        return files ? dynamic_cast<CSampleBase*>(files->GetDefaultObject(kSampleDocumentType)) : nullptr;
    }
    // A saved sample through the File menu, closed again; its path.
    std::string SavedSample(const std::u16string& text) {
        CContainer* window = NewSampleWindow();
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        auto* page = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
        Type(*page, 1012, text, 1110);
        const CFileSpec spec = SampleOf(window)->GetFileSpec();
        files.Choose({spec.GetPath().Value()});
        EXPECT_TRUE(Menu(kSave));
        CloseWindow(ActiveContainer());
        return PathOf(spec);
    }
    void ExpectEveryFieldDisabled(CContainer* window, const char* when) {
        for (int i = 0; i < window->GetPageCount(); ++i) {
            window->SelectPage(i, false);
            NPlatform::ProcessUiEvents();
            Editor* page = window->GetCurrentPage();
            ASSERT_NE(page, nullptr);
            page->RefreshAll();
            for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
                if (child->GetDlgCtrlID() > 0 && child->IsWindowVisible() && child->IsWindowEnabled() &&
                    !dynamic_cast<CStatic*>(child))
                    ADD_FAILURE() << when << ": control " << child->GetDlgCtrlID() << " of page "
                                  << page->GetTemplateId() << " is enabled";
            }
        }
    }
};

TEST_F(FileMenuSampleTest, ANewSampleTypedOnItsPagesReadsBackAfterSaveCloseAndOpen) {
    // The assembly mass is weighed before a run: the editors of a sample without data do not take
    // it (mode masks 14 and 10 share bit 8), the default sample's page does, and new samples take
    // it from there.
    ASSERT_TRUE(Menu(kEditDefaultSample));
    CContainer* defaultsWindow = ActiveContainer();
    ASSERT_NE(defaultsWindow, nullptr);
    auto* defaultsPage =
        ShowPage<CHgPoroDefaultMethodEditor>(defaultsWindow, CHgPoroDefaultMethodEditor::kDefaultTemplate);
    ASSERT_NE(defaultsPage, nullptr);
    Type(*defaultsPage, 1102, u"25.5", 1012);
    ASSERT_TRUE(Menu(kSave));
    CloseWindow(ActiveContainer());
    CSampleBase* defaults = DefaultSample();
    ASSERT_NE(defaults, nullptr);
    const DWORD sequence = defaults->GetIdControl().GetSequence();

    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsUntitled());
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), sequence + 1) << "the sequence advances once";
    const std::u16string number = sample->GetIdControl().FormatSequence().Value();
    EXPECT_NE(sample->GetFileSpec().GetFileName().Value().find(number), std::u16string::npos);

    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    Type(*basic, 1012, u"Quartz A", 1110);
    Type(*basic, 1110, u"1.25", 1012);
    Snapshot(*window, "sample_basic_view_filled.png");

    // The penetrometer constant, in the full penetrometer editor opened from the basic view.
    Click(*basic, kPenetrometerButton);
    ASSERT_EQ(window->GetChildCount(), 1);
    CContainer* penWindow = window->GetChildContainer(0);
    ASSERT_NE(penWindow, nullptr);
    auto* pen = dynamic_cast<CPenPropEditor*>(penWindow->GetCurrentPage());
    ASSERT_NE(pen, nullptr);
    NPlatform::ActivateForTest(penWindow);
    Type(*pen, kPenConstant, u"11.25", kPenFirstOther);
    EXPECT_FALSE(Enabled(*basic, kPenetrometerCombo)) << "the basic view waits while the full editor is open";
    messages->answers.push_back(0);
    ASSERT_TRUE(penWindow->Close(true));
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_TRUE(Enabled(*basic, kPenetrometerCombo));

    auto* info = ShowPage<CHgPoroSampleInfoEditor>(window, CHgPoroSampleInfoEditor::kTemplate);
    ASSERT_NE(info, nullptr);
    Type(*info, 1043, u"Operator B", 1012);
    Type(*info, 1066, u"Lab C", 1012);
    Click(*info, 2190);
    Type(*info, 2184, u"Batch", 1012);
    Type(*info, 2187, u"7.5", 1012);

    auto* conditions = ShowPage<CAnlCondEditor>(window, CAnlCondEditor::kTemplate);
    ASSERT_NE(conditions, nullptr);
    Type(*conditions, 1252, u"120", 105);
    Click(*conditions, 1263);
    // A pressure-table row: its pressure typed into the grid's cell.
    CMMGridField& grid = *conditions->GetGrid()->GetGrid();
    RECT cell{};
    grid.EnsureVisible(1, kPressureColumn + 1);
    grid.GetCellRect(1, kPressureColumn + 1, &cell);
    NPlatform::SimulateClickAt(&grid, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(u"25");
    NPlatform::SimulateKey(VK_RETURN);
    NPlatform::ProcessUiEvents();
    ASSERT_GT(sample->GetAnalysisCond()->m_pressureTable.GetCount(), 0);
    const CT2PressureTable typedTable = sample->GetAnalysisCond()->m_pressureTable;
    EXPECT_DOUBLE_EQ(typedTable.GetRow(0).m_pressure.GetValue(), 25.0);
    Snapshot(*window, "sample_all_pages_filled.png");

    const CFileSpec spec = sample->GetFileSpec();
    files.Choose({spec.GetPath().Value()});
    ASSERT_TRUE(Menu(kSave));
    ASSERT_FALSE(files.Runs().empty());
    EXPECT_NE(files.Runs().back().fileName.find(number), std::u16string::npos)
        << "the identifier's name is proposed";
    EXPECT_TRUE(
        std::filesystem::equivalent(NPlatform::Utf16ToUtf8(files.Runs().back().folder), DataFolder()));
    const std::string path = PathOf(spec);
    ASSERT_TRUE(spec.FileExists());
    CloseWindow(ActiveContainer());

    files.Choose({spec.GetPath().Value()});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* reopened = ActiveContainer();
    ASSERT_NE(reopened, nullptr);
    CT2Sample* read = SampleOf(reopened);
    ASSERT_NE(read, nullptr);
    CT2SampleInfo* readInfo = read->GetT2SampleInfo();
    EXPECT_EQ(readInfo->GetIdentText(1), CStr(u"Quartz A"));
    EXPECT_EQ(readInfo->GetIdentText(2), CStr(u"Operator B"));
    EXPECT_EQ(readInfo->GetIdentText(3), CStr(u"Lab C"));
    EXPECT_DOUBLE_EQ(readInfo->GetMasses().sampleMass.GetValue(), 1.25);
    EXPECT_DOUBLE_EQ(readInfo->GetAssemblyMass().GetValue(), 25.5);
    EXPECT_EQ(readInfo->GetUserParameters()[0].m_hidden, 0);
    EXPECT_EQ(readInfo->GetUserParameters()[0].m_name, CStr(u"Batch"));
    EXPECT_DOUBLE_EQ(readInfo->GetUserParameters()[0].m_value, 7.5);
    EXPECT_EQ(read->GetAnalysisCond()->m_lpEquil.m_interval.GetValue(), 120);
    EXPECT_EQ(read->GetAnalysisCond()->m_hpEquil.m_altMethod, 1);
    ASSERT_EQ(read->GetAnalysisCond()->m_pressureTable.GetCount(), typedTable.GetCount());
    for (WORD row = 0; row < typedTable.GetCount(); ++row)
        EXPECT_DOUBLE_EQ(read->GetAnalysisCond()->m_pressureTable.GetRow(row).m_pressure.GetValue(),
                         typedTable.GetRow(row).m_pressure.GetValue())
            << row;
    ASSERT_NE(read->GetPenetrometerProp(), nullptr);
    EXPECT_DOUBLE_EQ(read->GetPenetrometerProp()->m_constant.GetValue(), 11.25);
    auto* basicAgain = dynamic_cast<CHgPoroBasicSampleEditor*>(reopened->GetCurrentPage());
    ASSERT_NE(basicAgain, nullptr);
    EXPECT_EQ(ControlText(*basicAgain, 1012), u"Quartz A");
    EXPECT_NE(ControlText(*basicAgain, 1102).find(u"25.5"), std::u16string::npos);

    CFileManager* catalogue = GetFileCatalogue();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetFileAttribute(spec, 0), CStr(u"T410"));
    EXPECT_EQ(catalogue->GetFileAttribute(spec, 2), CStr(u"Sample"));
    EXPECT_EQ(catalogue->GetFileAttribute(spec, 3), CStr(u"8"));
    EXPECT_EQ(catalogue->GetFileAttribute(spec, 4), CStr(u"Quartz A"));
    EXPECT_EQ(NContainerCheck::CheckContainerFile(path), "");

    // The untouched window closes without a question and leaves the bytes as they were.
    const std::string bytes = Bytes(path);
    messages->shown.clear();
    CloseWindow(reopened);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(Bytes(path) == bytes);
}

TEST_F(FileMenuSampleTest, AValueTypedAndSavedAtOnceIsInTheFile) {
    for (const UINT command : {kSave, kSaveAll}) {
        CContainer* window = NewSampleWindow();
        ASSERT_NE(window, nullptr);
        auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
        ASSERT_NE(basic, nullptr);
        const CFileSpec spec = SampleOf(window)->GetFileSpec();
        // The focus stays in the field.
        TypeInto(*basic, 1012, command == kSave ? u"Saved at once" : u"Saved with all");
        files.Choose({spec.GetPath().Value()});
        ASSERT_TRUE(Menu(command));
        auto reread = CreateT2Sample(spec, HUB_READ);
        ASSERT_TRUE(reread && reread->IsBound());
        EXPECT_EQ(reread->GetT2SampleInfo()->GetIdentText(1),
                  CStr(command == kSave ? u"Saved at once" : u"Saved with all"));
        reread.reset();
        CloseWindow(ActiveContainer());
    }
}

// The Save of a sample on a full disk: its reason is told once, in one box and one line of the log;
// the file stays as it was, byte for byte, and the window as the user left it. Closing it without
// saving, once there is room again, leaves the file as it was too: it opens with the old ID.
TEST_F(FileMenuSampleTest, AFailedSaveLeavesTheFileAndClosingWithoutSavingChangesNothing) {
    const std::string saved = SavedSample(u"Kept ID");
    ASSERT_FALSE(saved.empty());
    const std::string full = home.Path() + "/full";
    std::filesystem::create_directories(full);
    CSmallFileSystem disk(full, "300k");
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    files.Choose({NPlatform::Utf8ToUtf16(saved)});
    ASSERT_TRUE(Menu(kOpen));
    const std::string path = full + "/ONDISK.SMP";
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kSaveAs));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PathOf(SampleOf(window)->GetFileSpec()), path);
    const std::string before = Bytes(path);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(disk.Fill());

    auto* page = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    Type(*page, 1012, u"DISCARDED", 1110);
    // Through the program's own message service, which logs every box it shows.
    messages.reset();
    const auto toldFull = [](const std::u16string& text) {
        return text.find(u"error 28") != std::u16string::npos;
    };
    const auto countLogged = [&] {
        const std::string log = Bytes(LogPath());
        std::size_t count = 0;
        for (std::size_t at = log.find("error 28"); at != std::string::npos;
             at = log.find("error 28", at + 1))
            ++count;
        return count;
    };
    const std::size_t boxesBefore = runner.MessageBoxes().size();
    const std::size_t loggedBefore = countLogged();
    Menu(kSave);
    std::vector<std::u16string> boxes;
    for (std::size_t i = boxesBefore; i < runner.MessageBoxes().size(); ++i)
        boxes.push_back(runner.MessageBoxes()[i].text);
    EXPECT_EQ(boxes.size(), 1u);
    for (const std::u16string& box : boxes)
        EXPECT_TRUE(toldFull(box)) << NPlatform::Utf16ToUtf8(box);
    EXPECT_EQ(countLogged(), loggedBefore + 1);
    EXPECT_TRUE(Bytes(path) == before) << "the failed save changed the file";
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(page->GetDlgItem(1012)->GetWindowText(), u"DISCARDED");
    EXPECT_EQ(SampleOf(window)->GetT2SampleInfo()->GetIdentText(1), CStr(u"DISCARDED"));

    disk.Free();
    // "Save the changes?" is answered No.
    messages.emplace();
    messages->answers.push_back(1);
    ASSERT_TRUE(Menu(kClose));
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_TRUE(messages->SawText(CStr(u"ONDISK"))) << "closing asks about the changes";
    EXPECT_NE(ActiveContainer(), window);
    EXPECT_TRUE(Bytes(path) == before) << "closing without saving changed the file";
    auto reread = CreateT2Sample(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), HUB_READ);
    ASSERT_TRUE(reread && reread->IsBound());
    EXPECT_EQ(reread->GetT2SampleInfo()->GetIdentText(1), CStr(u"Kept ID"));
}

// The attributes a file holds on the disk.
std::map<WORD, CStr> AttributesOnDisk(const std::string& path) {
    CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), CHubKey{}, 3);
    std::map<WORD, CStr> attributes;
    for (WORD id = 0; id < 16; ++id)
        attributes[id] = file.GetAttribute(id);
    return attributes;
}

class MethodSaveTest : public FileMenuSampleTest {
protected:
    // A method file made from a saved sample (File > Save As with the method's name), without a
    // title attribute of its own, and a copy of it byte for byte; their paths.
    std::pair<std::string, std::string> TwoMethods() {
        const std::string sample = SavedSample(u"Method base");
        const std::string folder = sample.substr(0, sample.rfind('/'));
        const std::string method = folder + "/CLEAN.MTH";
        const std::string copy = folder + "/RETRIED.MTH";
        files.Choose({NPlatform::Utf8ToUtf16(sample)});
        EXPECT_TRUE(Menu(kOpen));
        files.Choose({NPlatform::Utf8ToUtf16(method)});
        EXPECT_TRUE(Menu(kSaveAs));
        CloseWindow(ActiveContainer());
        {
            CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(method))), CHubKey{}, 4);
            EXPECT_TRUE(file.IsValid());
            file.SetAttribute(8, CStr());
            EXPECT_TRUE(file.Commit());
        }
        std::filesystem::copy_file(method, copy, std::filesystem::copy_options::overwrite_existing);
        return {method, copy};
    }
    CContainer* OpenMethod(const std::string& path) {
        files.Choose({NPlatform::Utf8ToUtf16(path)});
        return Menu(kOpen) ? ActiveContainer() : nullptr;
    }
    // The method opened, its sample ID typed over on its first page.
    CContainer* ChangedMethod(const std::string& path, std::u16string_view id) {
        CContainer* window = OpenMethod(path);
        auto* page = window ? dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()) : nullptr;
        if (!page)
            return nullptr;
        Type(*page, 1012, id, 1110);
        return window;
    }
};

// A method saved once more after a save that failed keeps every attribute a clean save gives it,
// the title the program filled in when it opened the method among them.
TEST_F(MethodSaveTest, AMethodSavedAfterAFailedSaveKeepsEveryAttribute) {
    const auto [clean, retried] = TwoMethods();
    ASSERT_TRUE(AttributesOnDisk(clean)[8].IsEmpty());

    CContainer* window = ChangedMethod(clean, u"CHANGED");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Menu(kSave));
    CloseWindow(window);
    const std::map<WORD, CStr> cleanAttributes = AttributesOnDisk(clean);
    ASSERT_FALSE(cleanAttributes.at(8).IsEmpty());

    window = ChangedMethod(retried, u"CHANGED");
    ASSERT_NE(window, nullptr);
    CSubsetFile* file = SampleOf(window)->GetSubsetFile();
    // The disk takes the writes, never the commit.
    file->SetIoHook([](const SSubsetFileIo& io) { return io.kind != SSubsetFileIo::SYNC; });
    Menu(kSave);
    file->SetIoHook(nullptr);
    EXPECT_TRUE(AttributesOnDisk(retried)[8].IsEmpty()) << "the failed save landed";
    ASSERT_TRUE(Menu(kSave));
    CloseWindow(window);
    std::map<WORD, CStr> retriedAttributes = AttributesOnDisk(retried);
    EXPECT_EQ(retriedAttributes, cleanAttributes);
}

// A method whose penetrometer part cannot be written is not saved: the error is told, the file keeps
// what it held, the window stays changed and closing it asks about the changes.
TEST_F(MethodSaveTest, AMethodWhosePenetrometerCouldNotBeWrittenStaysUnsaved) {
    const auto [method, unused] = TwoMethods();
    const std::string before = Bytes(method);
    CContainer* window = ChangedMethod(method, u"NOT SAVED");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsModified());
    CSubsetFile* file = SampleOf(window)->GetSubsetFile();
    // Every write of the penetrometer part (its segment's header names type 628) fails.
    file->SetIoHook([](const SSubsetFileIo& io) {
        return io.kind != SSubsetFileIo::WRITE || !io.bytes || io.bytes->rfind("SUBSET628", 0) != 0;
    });
    const std::size_t shown = messages->shown.size();
    Menu(kSave);
    file->SetIoHook(nullptr);
    EXPECT_GT(messages->shown.size(), shown) << "the failure was not told";
    EXPECT_TRUE(window->IsModified());
    EXPECT_TRUE(Bytes(method) == before) << "the save without the penetrometer changed the file";

    // "Save the changes?" is answered No.
    messages.emplace();
    messages->answers.push_back(1);
    ASSERT_TRUE(Menu(kClose));
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_TRUE(messages->SawText(CStr(u"CLEAN"))) << "closing asks about the changes";
    EXPECT_TRUE(Bytes(method) == before);
}

// File > Save of a method that fails at any one step of the disk leaves the method as it was, for
// the window that stays changed and for whatever commits the file next: a save that the window
// calls failed never lands, wholly or in part; one that goes through (its file shortened or not)
// holds the new identification.
TEST_F(MethodSaveTest, AMethodSaveFailingAtAnyStepLeavesNothingForTheNextCommit) {
    const auto [method, unused] = TwoMethods();
    const std::string folder = method.substr(0, method.rfind('/'));
    bool completed = false;
    for (int failing = 0; !completed && failing < 200; ++failing) {
        const std::string path = folder + "/STEP" + std::to_string(failing) + ".MTH";
        std::filesystem::copy_file(method, path, std::filesystem::copy_options::overwrite_existing);
        const std::string before = Bytes(path);
        CContainer* window = ChangedMethod(path, u"NEW ID");
        ASSERT_NE(window, nullptr) << failing;
        CSubsetFile* file = SampleOf(window)->GetSubsetFile();
        int steps = 0;
        const std::uint64_t epoch = file->GetSaveEpoch();
        // Only this one step of the disk fails; every other one goes through.
        file->SetIoHook([&steps, failing](const SSubsetFileIo&) { return steps++ != failing; });
        Menu(kSave);
        file->SetIoHook(nullptr);
        completed = steps <= failing;
        const bool saved = !window->IsModified();
        EXPECT_EQ(file->HasEpochLanded(epoch), saved) << "step " << failing;
        if (!saved)
            EXPECT_TRUE(Bytes(path) == before) << "step " << failing << ": the failed save changed the file";
        // Another holder of the open file commits a change of its own.
        file->SetAttribute(FATTR_MIGRATION, CStr(u"other holder"));
        EXPECT_TRUE(file->Commit()) << failing;
        messages->answers.push_back(1);
        ASSERT_TRUE(Menu(kClose));
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        const std::map<WORD, CStr> attributes = AttributesOnDisk(path);
        EXPECT_EQ(attributes.at(FATTR_MIGRATION), CStr(u"other holder")) << failing;
        const CStr expected = saved ? CStr(u"NEW ID") : CStr(u"Method base");
        EXPECT_EQ(attributes.at(SAMPLE_ATTR_IDENT), expected) << "step " << failing;
        auto reread = CreateT2Sample(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), HUB_READ);
        ASSERT_TRUE(reread && reread->IsBound()) << failing;
        EXPECT_EQ(reread->GetT2SampleInfo()->GetIdentText(1), expected) << "step " << failing;
    }
    EXPECT_TRUE(completed);
}

TEST_F(FileMenuSampleTest, ASampleAnotherWriterHoldsOpensReadOnly) {
    const std::string path = SavedSample(u"Held elsewhere");
    ASSERT_FALSE(path.empty());
    const std::string bytes = Bytes(path);
    NPlatform::CFileLock lock;
    ASSERT_TRUE(lock.Acquire(path, false));

    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr) << "the held file opens in a window";
    EXPECT_TRUE(window->IsReadOnly());
    ASSERT_NE(window->GetCurrentPage(), nullptr);
    for (int id : {1012, 1110, 1102, 1169, 1216, 1240, 1105, 1107, 1108, 1106, 1200, 1017})
        EXPECT_FALSE(Enabled(*window->GetCurrentPage(), id)) << "as opened: " << id;
    Snapshot(*window, "sample_read_only.png");
    ExpectEveryFieldDisabled(window, "basic view");
    window->SelectSubPage(1);
    NPlatform::ProcessUiEvents();
    ExpectEveryFieldDisabled(window, "all pages");

    messages->shown.clear();
    Menu(kSave);
    EXPECT_FALSE(messages->shown.empty()) << "Save is refused with a message";
    EXPECT_TRUE(Bytes(path) == bytes);

    // Save As to a new name gives a normal, writable sample.
    const std::string copy = DataFolder() + "/COPY.SMP";
    files.Choose({NPlatform::Utf8ToUtf16(copy)});
    messages->answers.push_back(0);
    ASSERT_TRUE(Menu(kSaveAs));
    CContainer* copied = ActiveContainer();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->IsReadOnly());
    EXPECT_EQ(PathOf(SampleOf(copied)->GetFileSpec()), copy);
    EXPECT_TRUE(Bytes(path) == bytes);
    lock.Release();
}

TEST_F(FileMenuSampleTest, ACopyWithADamagedPartOpensReadOnlyAndIsNeverWritten) {
    const std::string path = SavedSample(u"Damaged later");
    ASSERT_FALSE(path.empty());
    {
        CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), CHubKey{}, 4);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem garbage(kConditionsType, std::string("\x05\x01garbage", 9));
        ASSERT_TRUE(file.WriteSubset(garbage));
        ASSERT_TRUE(file.Commit());
    }
    const std::string bytes = Bytes(path);
    messages->shown.clear();
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsReadOnly());
    EXPECT_TRUE(messages->SawText(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))).GetFileName()));
    ExpectEveryFieldDisabled(window, "damaged copy");

    Menu(kSave);
    files.Choose({NPlatform::Utf8ToUtf16(DataFolder() + "/OTHER.SMP")});
    Menu(kSaveAs);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/OTHER.SMP"));
    EXPECT_TRUE(Bytes(path) == bytes);
    messages->shown.clear();
    window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    CloseWindow(window);
    for (const auto& [kind, text] : messages->shown)
        EXPECT_LT(kind, UMK_YES_NO) << "closing asks nothing";
    EXPECT_TRUE(Bytes(path) == bytes);
}

// Overwrites the segment header of each part: the file's header and directory stay as they were,
// the parts no longer read.
void DamageParts(const std::string& path, const std::vector<WORD>& types) {
    std::vector<DWORD> offsets;
    {
        CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), CHubKey{}, 3);
        ASSERT_TRUE(file.IsValid());
        for (const WORD type : types) {
            const SDirectoryEntry& entry = file.GetDirectory()->FindEntry(type);
            ASSERT_EQ(entry.type, type);
            offsets.push_back(entry.offset);
        }
    }
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const DWORD offset : offsets) {
        out.seekp(offset);
        out.write(std::string(18, '\0').data(), 18);
    }
    ASSERT_TRUE(out.good());
}

// A sample whose header and directory are intact but some of whose parts no longer read: one Open
// gives one message, naming those parts; the window shows the rest, read-only; the sample keeps
// its identifier, and no number of the sequence is spent on it, however often it is opened.
TEST_F(FileMenuSampleTest, ASampleWithUnreadablePartsOpensReadOnlyWithOneMessageNamingThem) {
    constexpr WORD kInfo = 626;
    constexpr WORD kReportOptions = 629;
    constexpr WORD kCollected = 630;
    constexpr WORD kLog = 705;
    struct SCase {
        const char* name;
        std::vector<WORD> types;
        std::vector<UINT> partNames;
    };
    const SCase cases[] = {
        {"CONDS.SMP", {kConditionsType, kReportOptions}, {1835, 1898}},
        {"INFO.SMP", {kInfo}, {1821}},
        {"MOST.SMP",
         {kInfo, kConditionsType, kReportOptions, kCollected, kLog},
         {1821, 1835, 1898, 1917, 2158}},
    };
    const std::string saved = SavedSample(u"Kept ID");
    ASSERT_FALSE(saved.empty());
    CSampleBase* defaults = DefaultSample();
    ASSERT_NE(defaults, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = DataFolder() + "/" + c.name;
        std::filesystem::copy_file(saved, path, std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(DamageParts(path, c.types));
        const std::string bytes = Bytes(path);
        const DWORD sequence = defaults->GetIdControl().GetSequence();
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            messages->shown.clear();
            files.Choose({NPlatform::Utf8ToUtf16(path)});
            ASSERT_TRUE(Menu(kOpen));
            CContainer* window = ActiveContainer();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->IsReadOnly());
            std::vector<CStr> told;
            for (const auto& [kind, text] : messages->shown) {
                if (kind != UMK_LOG)
                    told.push_back(text);
            }
            ASSERT_EQ(told.size(), 1u) << "one message for the whole file";
            EXPECT_GE(told.front().Find(CStr(NPlatform::Utf8ToUtf16(c.name))), 0);
            for (const UINT part : c.partNames)
                EXPECT_GE(told.front().Find(CStr(part)), 0) << NPlatform::Utf16ToUtf8(CStr(part).Value());
            // The parts that read show what the file holds; the identifier is the sample's own.
            ASSERT_NE(window->GetCurrentPage(), nullptr);
            CWnd* id = window->GetCurrentPage()->GetDlgItem(1012);
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(std::u16string(id->GetWindowText()), u"Kept ID");
            EXPECT_EQ(defaults->GetIdControl().GetSequence(), sequence) << "no number is spent on it";
            if (attempt == 0)
                Snapshot(*window, std::string("damaged_parts_") + c.name + ".png");
            CloseWindow(window);
            EXPECT_TRUE(Bytes(path) == bytes) << "nothing is written into it";
        }
    }
}

// File > Export starts in the export folder the settings name, else in the sample folder: the
// folder is shown, nothing is red and OK can be pressed, and the files land there. A folder typed
// that does not exist is red, and the dialog says what it needs.
TEST_F(FileMenuSampleTest, ExportStartsInTheExportFolderOfTheSettings) {
    constexpr UINT kExport = 1016;
    constexpr int kFolderField = 1443;
    constexpr int kSectionCaptions = 125;
    const std::string exports = home.Path() + "/exports";
    std::filesystem::create_directories(exports);
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named in the settings" : "not named");
        Menu(kCloseAll);
        program.Stop();
        WriteIni(std::string("[private]\nShowSplash=0\n") +
                 (named ? "[ExportDirectoryInfo]\nDirectory=" + exports + "/\n" : std::string()));
        ASSERT_TRUE(program.Start(logger));
        app = program.app.get();
        frame = program.frame;
        const std::string path = SavedSample(named ? u"Named" : u"Default");
        ASSERT_FALSE(path.empty());
        const std::string folder = named ? exports : DataFolder();
        const std::string stem = std::filesystem::path(path).stem().string();
        std::u16string shown;
        bool red = true;
        bool okEnabled = false;
        std::u16string said;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            CWnd* field = dialog.GetDlgItem(kFolderField);
            if (!field)
                return IDCANCEL;
            shown = field->GetWindowText();
            red = dynamic_cast<CMMBaseView*>(&dialog) && dynamic_cast<CMMBaseView&>(dialog).HasErrors();
            okEnabled = Enabled(dialog, IDOK);
            // A folder that is not there: the field turns red and the dialog tells what it needs.
            TypeInto(dialog, kFolderField, NPlatform::Utf8ToUtf16(exports + "/missing"));
            if (auto* form = dynamic_cast<CMessageFormDlg*>(&dialog))
                said = form->GetStatusBar().GetText();
            FocusControl(dialog, kSectionCaptions);
            TypeInto(dialog, kFolderField, NPlatform::Utf8ToUtf16(folder));
            Click(dialog, IDOK);
            return IDOK;
        });
        files.Choose({NPlatform::Utf8ToUtf16(path)});
        ASSERT_TRUE(Menu(kExport));
        EXPECT_EQ(CFileSpec(CStr(shown)).GetFolder(),
                  CFileSpec(CStr(NPlatform::Utf8ToUtf16(folder + "/"))).GetFolder())
            << NPlatform::Utf16ToUtf8(shown);
        EXPECT_FALSE(red);
        EXPECT_TRUE(okEnabled);
        EXPECT_EQ(said, CStr(1956u).Value());
        bool written = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            written = written || (entry.path().stem().string() == stem &&
                                  entry.path().filename() != std::filesystem::path(path).filename());
        EXPECT_TRUE(written) << "the export lands in " << folder;
    }
}

TEST_F(FileMenuSampleTest, TheDefaultSamplesSequenceNamesTheNextNewSample) {
    ASSERT_TRUE(Menu(kEditDefaultSample));
    CContainer* defaultsWindow = ActiveContainer();
    ASSERT_NE(defaultsWindow, nullptr);
    auto* page =
        ShowPage<CHgPoroDefaultMethodEditor>(defaultsWindow, CHgPoroDefaultMethodEditor::kDefaultTemplate);
    ASSERT_NE(page, nullptr);
    Type(*page, 1164, u"07-0100", 1012);
    ASSERT_TRUE(Menu(kSave));
    CloseWindow(ActiveContainer());

    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    CT2Sample* sample = SampleOf(window);
    const std::u16string name = sample->GetFileSpec().GetFileName().Value();
    std::smatch match;
    const std::string narrow = NPlatform::Utf16ToUtf8(name);
    ASSERT_TRUE(std::regex_search(narrow, match, std::regex("([0-9]{2})-([0-9]{4})"))) << narrow;
    EXPECT_GE(std::stoi(match[1].str() + match[2].str()), 70100);
}

TEST_F(FileMenuSampleTest, OpenBringsAnOpenFileForwardAndSaveAsConditionsAsksFirst) {
    const std::string path = SavedSample(u"Open twice");
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* first = ActiveContainer();
    ASSERT_NE(first, nullptr);
    CContainer* other = NewSampleWindow();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, first);
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_EQ(ActiveContainer(), first) << "the open window comes forward";

    // Save As of a modified sample to a conditions file asks first; Cancel keeps the window.
    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(first->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    Type(*basic, 1012, u"Changed", 1110);
    messages->shown.clear();
    messages->answers.push_back(2);
    files.Choose({NPlatform::Utf8ToUtf16(DataFolder() + "/COND.ANC")});
    Menu(kSaveAs);
    EXPECT_TRUE(messages->SawString(1710));
    EXPECT_EQ(ActiveContainer(), first);
    EXPECT_NE(dynamic_cast<CT2Sample*>(first->GetDataObject()), nullptr);
}

TEST_F(FileMenuSampleTest, SaveAsOntoTheOpenDefaultSampleFileIsRefusedWithItsName) {
    CSampleBase* defaults = DefaultSample();
    ASSERT_NE(defaults, nullptr);
    const CFileSpec defaultFile = defaults->GetFileSpec();
    ASSERT_TRUE(defaultFile.FileExists());
    // A new sample advances the default sample's numbering, which writes its file first.
    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    const std::string before = ReadBytes(defaultFile.GetLocalPath());
    messages->shown.clear();
    files.Choose({CStr(defaultFile.GetPath()).Value()});
    Menu(kSaveAs);
    EXPECT_TRUE(messages->SawText(CStr(FormatFromResource(1772) % defaultFile.GetFileName())));
    EXPECT_TRUE(ReadBytes(defaultFile.GetLocalPath()) == before) << "the default settings stay as they were";
    EXPECT_EQ(ActiveContainer(), window);
}

} // namespace

namespace {

class FileMenuMethodTest : public FileMenuSampleTest {};

TEST_F(FileMenuMethodTest, AMethodSavedFromASampleIsChosenInTheMethodComboOfANewSample) {
    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    Type(*basic, 1012, u"Batch $", 1110);
    auto* conditions = ShowPage<CAnlCondEditor>(window, CAnlCondEditor::kTemplate);
    ASSERT_NE(conditions, nullptr);
    Type(*conditions, 1252, u"77", 105);
    const std::string method = DataFolder() + "/BATCH.MTH";
    files.Choose({NPlatform::Utf8ToUtf16(method)});
    messages->answers.push_back(0);
    ASSERT_TRUE(Menu(kSaveAs));
    ASSERT_TRUE(std::filesystem::exists(method));
    const CFileSpec methodSpec(CStr(NPlatform::Utf8ToUtf16(method)));
    CFileManager* catalogue = GetFileCatalogue();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetFileAttribute(methodSpec, 2), CStr(u"Method"));
    Menu(kCloseAll);

    // The method's own windows: the basic view with the numbering and its information page, whose
    // kind of data is fixed.
    files.Choose({NPlatform::Utf8ToUtf16(method)});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* methodWindow = ActiveContainer();
    ASSERT_NE(methodWindow, nullptr);
    auto* methodBasic = dynamic_cast<CHgPoroBasicMethodEditor*>(methodWindow->GetCurrentPage());
    ASSERT_NE(methodBasic, nullptr);
    Snapshot(*methodWindow, "method_basic_view.png");
    // The folder and the own sequence follow the naming box; the sequence follows its own box.
    const bool naming = Checked(*methodBasic, 2400);
    if (naming)
        Click(*methodBasic, 2400);
    EXPECT_FALSE(Enabled(*methodBasic, 2401));
    EXPECT_FALSE(Enabled(*methodBasic, 2403));
    EXPECT_EQ(Enabled(*methodBasic, 1164), Checked(*methodBasic, 2403));
    Click(*methodBasic, 2400);
    EXPECT_TRUE(Enabled(*methodBasic, 2401));
    EXPECT_TRUE(Enabled(*methodBasic, 2403));
    auto* methodInfo =
        ShowPage<CHgPoroDefaultMethodEditor>(methodWindow, CHgPoroDefaultMethodEditor::kMethodTemplate);
    ASSERT_NE(methodInfo, nullptr);
    Snapshot(*methodWindow, "method_information_editor.png");
    EXPECT_FALSE(Enabled(*methodInfo, 1074));
    EXPECT_FALSE(Enabled(*methodInfo, 1075));
    EXPECT_TRUE(Checked(*methodInfo, 1074));
    Menu(kCloseAll);

    // A new sample takes the method from combo 1169.
    window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    CMethodCombo* combo = basic->GetMethodCombo();
    ASSERT_NE(combo, nullptr);
    // Through the combo's browse entry at its end, as a user picks a file not listed yet.
    files.Choose({NPlatform::Utf8ToUtf16(method)});
    FocusControl(*basic, CHgPoroBasicSampleEditor::kMethodCombo);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    CT2Sample* sample = SampleOf(window);
    const CStr text = sample->GetT2SampleInfo()->GetIdentText(1);
    EXPECT_EQ(text.Find(CStr(u"Batch ")), 0) << NPlatform::Utf16ToUtf8(text.Value());
    EXPECT_EQ(text.Find(CStr(u"$")), -1) << "the identifier stands in for the mark";
    EXPECT_GT(text.GetLength(), 6);
    EXPECT_EQ(sample->GetAnalysisCond()->m_lpEquil.m_interval.GetValue(), 77);
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(ControlText(*basic, 1012), text.Value());
}

} // namespace

namespace {

// The next free sample name in a folder, as New Sample would propose it there.
std::u16string NextFreeSamplePath(const std::u16string& folder) {
    std::u16string path = folder;
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    ISampleServices* samples = GetSampleServices();
    return samples ? path + samples->GetNextFreeSampleName(kSampleDocumentType, CStr(folder)).Value() : path;
}

// The system file dialog as a user answers it who types the next free sample name into the name
// box of the folder the dialog opened in and presses OK, through its OK check.
class CProposedNameRunner : public NPlatform::IFileDialogRunner {
public:
    NPlatform::SFileDialogResult Run(const NPlatform::SFileDialogOptions& options, HWND) override {
        shownName = options.fileName;
        proposed = NextFreeSamplePath(options.folder);
        NPlatform::SFileDialogResult result;
        const std::vector<std::u16string> paths = {proposed};
        if (options.okCheck && !options.okCheck(paths))
            return result;
        result.result = IDOK;
        result.paths = paths;
        return result;
    }
    std::u16string proposed;
    std::u16string shownName;
};

class FileMenuOpenTest : public FileMenuSampleTest {};

TEST_F(FileMenuOpenTest, OpenOfTheProposedNewNameAloneMakesASampleAndAdvancesTheSequenceOnce) {
    CSampleBase* defaults = DefaultSample();
    ASSERT_NE(defaults, nullptr);
    const DWORD before = defaults->GetIdControl().GetSequence();
    CProposedNameRunner proposedName;
    {
        NPlatform::CScopedFileDialogRunner scope(proposedName);
        // The file does not exist yet: the dialog asks whether to make it.
        messages->answers.push_back(0);
        ASSERT_TRUE(Menu(kOpen));
    }
    ASSERT_FALSE(proposedName.proposed.empty());
    EXPECT_EQ(proposedName.shownName, u"*.SMP") << "the name box names no missing file";
    const CFileSpec proposed{CStr(proposedName.proposed)};
    EXPECT_TRUE(proposed.HasExtensionOf(CStr(u"*.SMP"))) << NPlatform::Utf16ToUtf8(proposedName.proposed);
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr) << "a new sample opens";
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(PathOf(sample->GetFileSpec()), PathOf(proposed));
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), before + 1) << "the sequence advances once";
    // The sample takes the number its name was proposed with.
    EXPECT_NE(proposed.GetName().Find(sample->GetIdControl().FormatSequence()), -1);

    // Two files chosen, one of them the proposed name, do not advance it.
    CloseWindow(window);
    const std::string other = SavedSample(u"Chosen beside");
    ASSERT_FALSE(other.empty());
    files.Cancel();
    Menu(kOpen);
    ASSERT_FALSE(files.Runs().empty());
    const std::u16string next = NextFreeSamplePath(files.Runs().back().folder);
    const DWORD sequence = defaults->GetIdControl().GetSequence();
    messages->answers.push_back(0);
    files.Choose({NPlatform::Utf8ToUtf16(other), next});
    ASSERT_TRUE(Menu(kOpen));
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), sequence);
}

} // namespace
