#pragma once
// The running program in a fresh program folder, with the sample documents registered as the
// program registers them: commands through the File menu, answers through the scripted dialog,
// message and file-dialog runners, fields typed by control id.
#include "forms/FormTestSupport.h"
#include "support/UiSteps.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/sample/MainFrameSupport.h"
#include "tests/sample/SampleProgram.h"

#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "platform/controls/Button.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "support/TestHost.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace NSampleAppTest {

constexpr UINT kSave = 1002;
constexpr UINT kOpen = 1052;
constexpr UINT kNewSample = 1293;
constexpr UINT kCloseAll = 1004;
constexpr int kSelectorName = 1430;
constexpr int kSelectorOk = 2124;

// The messages the program shows, with the answers of its questions in order (No when none is
// left).
class CAnsweredMessages : public IUserMessageService {
public:
    CAnsweredMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CAnsweredMessages() override { InstallUserMessageService(m_previous); }
    CAnsweredMessages(const CAnsweredMessages&) = delete;
    CAnsweredMessages& operator=(const CAnsweredMessages&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        if (kind < UMK_YES_NO)
            return 0;
        if (answers.empty())
            return closing ? 1 : UnshownAnswer(kind);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool SawText(const CStr& part) const {
        for (const auto& entry : shown) {
            if (entry.second.Find(part) >= 0)
                return true;
        }
        return false;
    }
    // A text of the string resource, up to its first placeholder.
    bool SawString(UINT id) const {
        std::u16string stem = CStr(id).Value();
        stem = stem.substr(0, stem.find(u'%'));
        return SawText(CStr(stem));
    }

    std::vector<std::pair<int, CStr>> shown;
    std::deque<int> answers;
    bool closing = false;

private:
    IUserMessageService* m_previous;
};

class CSampleAppFixture : public NSampleTest::CSampleProgramTest {
protected:
    void SetUp() override {
        // As the program starts: the services (with the document windows), then the application.
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        messages.emplace();
    }
    void TearDown() override {
        // The windows go before the program does: no question is answered with anything but No.
        if (messages) {
            messages->answers.clear();
            messages->closing = true;
        }
        Menu(kCloseAll);
        messages.reset();
        program.Stop();
    }

    static void Snapshot(CWnd& window, const std::string& name) { NUiSteps::Snapshot(window, name); }
    static bool Enabled(CWnd& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    static bool Visible(CWnd& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        return control && control->IsWindowVisible();
    }
    static void Click(CWnd& page, int id) {
        NPlatform::SimulateClick(page.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    static bool Checked(CWnd& page, int id) {
        auto* button = dynamic_cast<CButton*>(page.GetDlgItem(id));
        return button && button->GetCheck() == BST_CHECKED;
    }
    // Types into the field and moves the focus to another one, as a person tabbing on would.
    static void Type(CWnd& page, int id, std::u16string_view text, int next) {
        TypeInto(page, id, text);
        FocusControl(page, next);
    }
    // The program's own file selector answers with the name typed into its name field, in the folder
    // it starts in.
    void ChooseInSelector(const std::u16string& name) {
        runner.OnNextDialog([name](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            TypeInto(dialog, kSelectorName, name);
            Click(dialog, kSelectorOk);
            return IDOK;
        });
    }
    // A new sample's window, through File > New Sample.
    CContainer* NewSampleWindow() {
        if (!Menu(kNewSample))
            return nullptr;
        return ActiveContainer();
    }
    // A saved sample's window, through File > Open; nullptr when none opened.
    CContainer* OpenSampleWindow(const CFileSpec& spec) {
        files.Choose({spec.GetPath().Value()});
        return Menu(kOpen) ? ActiveContainer() : nullptr;
    }
    static CT2Sample* SampleOf(CContainer* window) {
        return window ? dynamic_cast<CT2Sample*>(window->GetDataObject()) : nullptr;
    }
    // The folder of sample files as this system writes it, without the separator at its end.
    std::string DataFolder() const {
        CFileSubsystem* files = GetFileSubsystem();
        if (!files)
            return {};
        std::string folder = CFileSpec(files->FindSelectorInfo(1).GetFolder()).GetLocalPath();
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    void CloseWindow(CContainer* window) {
        ASSERT_EQ(window->CloseForRelease(), 1);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    std::optional<CAnsweredMessages> messages;
};

} // namespace NSampleAppTest
