#pragma once
// The running program on the simulated unit with the low-pressure service test's file on a small
// file system of its own (a 256 KiB tmpfs; the test needs root), which a test fills during the run:
// the test chosen through the slot's browse in the file dialog, its wizard and run state, and its
// file as a second reader finds it.
#include "ServiceTestControllerProgram.h"
#include "tests/core/SmallFileSystem.h"

#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace NServiceTestProgram {

class CSmallDiskServiceTest : public CServiceTestProgram {
protected:
    void TearDown() override {
        Stop();
        disk.reset();
    }

    static CStr Text(const std::string& text) { return CStr(std::u16string(text.begin(), text.end())); }

    static CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }
    static CServiceTestAnalysisState* Run() {
        return dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
    }
    static bool RunEnded() { return Run() && Run()->IsRunEnded(); }
    static std::shared_ptr<CScrSample> HeldTest() { return Wizard().GetSamplesData()->GetTest(); }
    static bool HoldsUnsaved() { return Run() && Run()->HoldsUnsavedData(); }
    static CWnd* PageWindow() {
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return view ? view->GetViewWindow() : nullptr;
    }
    static void Click(int button) { ClickButtonOf(Wizard(), button); }

    std::string SmallFolder() const { return home.Path() + "/service/full"; }
    CFileSpec TestSpec() const { return CFileSpec(Text(SmallFolder() + "/ServiceCheck.SVT")); }
    CFileSpec Elsewhere() const { return CFileSpec(Text(home.Path() + "/elsewhere/KEPT.SVT")); }

    // The service tests' folder holds a folder on a small file system of its own; the demonstration
    // ServiceCheck.SVT the program's start installed is copied into it. False without a mount.
    bool MountSmallFolder() {
        std::filesystem::create_directories(SmallFolder());
        disk = std::make_unique<CSmallFileSystem>(SmallFolder());
        if (!disk->IsMounted())
            return false;
        std::filesystem::copy_file(home.Path() + "/service/ServiceCheck.SVT", TestSpec().GetLocalPath());
        return true;
    }

    // The low-pressure service-test window from the unit's menu, the test chosen through the slot's
    // browse in the file dialog.
    void ChooseTheTest() {
        Command(kLowPressureOffset);
        auto* choice = dynamic_cast<CServiceTestSelectSamplesStateView*>(PageWindow());
        ASSERT_NE(choice, nullptr);
        files.Choose({Local(TestSpec())});
        NPlatform::SimulateClick(choice->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton));
        Settle();
        ASSERT_EQ(Wizard().GetSamplesData()->GetSlotFile(0), TestSpec());
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    std::unique_ptr<CSmallFileSystem> disk;
};

} // namespace NServiceTestProgram
