#pragma once
// A sample's own window beside a run of the running program, on a data folder that may be a small
// file system of its own: the sample made for the kind of run, chosen in the analysis window, the
// window's penetrometer page, and the boxes the window's actions show.
#include "FullDiskRunRig.h"
#include "SampleWindowRig.h"

#include "forms/editors/Container.h"
#include "platform/window/SimulatedInput.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"
#include "sample/measured/editors/PenPropEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace NEndToEnd {

// How the run ends for the window beside it: its data saved, or let go (No) and the file put back.
enum class ERunEnd { Saved, LetGo };

class CRunWindowRig : public CSampleWindowRig<CFullDiskRunRig> {
protected:
    // A sample for the kind of run: for a low-pressure run one without data, for a high-pressure
    // run one that holds a low-pressure status. The penetrometer the low-pressure run takes.
    void MakeSampleFor(int kind) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
        if (kind == kLowPressureKind)
            return;
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    void ChooseFor(int kind) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kind));
        if (kind == kLowPressureKind)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "145.25", "1.25"));
        else
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    }
    // The program (on a small data folder of its own for a let-go), the sample made for the kind
    // of run and chosen; the run until the sample holds a few points (the disk full then for a
    // let-go, so that a save of the run fails); then the sample's window opened with File > Open.
    // Yes to stopping the units at the end; the Yes/No/Cancel questions answered as the caller
    // scripted them.
    CContainer* OpenWindowDuringTheRun(int kind, ERunEnd end, int yesNoCancel) {
        if (end == ERunEnd::LetGo) {
            MountSmallDataFolder();
            if (IsSkipped() || HasFatalFailure())
                return nullptr;
        }
        if (!Start("T430")) {
            ADD_FAILURE() << "the program did not start";
            return nullptr;
        }
        MakeSampleFor(kind);
        Answer(kYes, yesNoCancel);
        if (!HasFatalFailure())
            ChooseFor(kind);
        if (HasFatalFailure())
            return nullptr;
        BeforeTheRun();
        RunUntilSomePoints();
        if (HasFatalFailure())
            return nullptr;
        if (end == ERunEnd::LetGo)
            FillDisk();
        return OpenSampleWindow(kName);
    }
    // What the file holds before the run, for a test that compares.
    virtual void BeforeTheRun() {}
    // To the review, then Next: the run's data saved, or let go (No) and the file put back.
    void EndTheRun(ERunEnd end) {
        if (end == ERunEnd::LetGo)
            ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
        ASSERT_EQ(Samples()->AnyUnsaved(), end == ERunEnd::LetGo);
        ClickWizardButton(kNextButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
        FreeDisk();
    }
    // Penetrometer... clicked: the full editor, as a page of the window.
    static CPenPropEditor* OpenPenetrometerPage(CContainer& window) {
        CWnd* button = Shown(window, CNovicePenPropSubEditor::kEditButton);
        EXPECT_NE(button, nullptr) << "the Penetrometer... button";
        if (!button)
            return nullptr;
        EXPECT_TRUE(button->IsWindowEnabled()) << "the penetrometer can always be looked at";
        NPlatform::SimulateClick(button);
        Settle();
        CContainer* page = window.GetChildCount() == 1 ? window.GetChildContainer(0) : nullptr;
        EXPECT_NE(page, nullptr) << "the penetrometer page";
        return page ? dynamic_cast<CPenPropEditor*>(page->GetCurrentPage()) : nullptr;
    }
    // The penetrometer page closed with its own button, its changes kept (Yes) for the window's
    // Save; then the Yes/No/Cancel questions answered as before (No by default: to keeping the
    // run's data and to saving a window's changes at its close).
    void ClosePenetrometerPage(CContainer& window, int thenYesNoCancel = kNo) {
        ASSERT_EQ(window.GetChildCount(), 1);
        CContainer* page = window.GetChildContainer(0);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetCloseButton(), nullptr);
        Answer(kYes, kYes);
        NPlatform::SimulateClick(page->GetCloseButton());
        Settle();
        Answer(kYes, thenYesNoCancel);
        ASSERT_EQ(window.GetChildCount(), 0);
    }
    // The boxes shown from the first on (not the log's lines), each text in quotes.
    std::string BoxTexts(std::size_t first) const {
        std::string shown;
        for (std::size_t i = first; i < messages->shown.size(); ++i) {
            if (messages->shown[i].first >= UMK_OK)
                shown += " \"" + std::string(messages->shown[i].second.GetNarrow()) + "\"";
        }
        return shown;
    }
};

} // namespace NEndToEnd
