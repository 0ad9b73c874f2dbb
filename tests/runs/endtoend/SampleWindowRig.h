#pragma once
// A sample's own window opened with File > Open while a run measures the sample. The tests of that
// window run the program in different rigs (with or without a small data folder), and open, edit
// and close it in one way, so that each drives the window as the operator does.
#include "AnalysisRunRig.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/WizardControlSteps.h"

#include "app/FileCommandIds.h"
#include "forms/editors/Container.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/HgPoroBasicSampleEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace NEndToEnd {

template <class TRig> class CSampleWindowRig : public TRig {
protected:
    static constexpr int kSampleIdField = 1012;
    static constexpr int kSampleMassField = 1110;

    // File > Open of the sample, chosen in the system's file dialog: its window, in front.
    CContainer* OpenSampleWindow(const std::string& name) {
        const CFileSpec spec = TRig::SampleSpec(name);
        this->files.Choose({TRig::Local(spec)});
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(this->frame, kOpenCommand));
        TRig::Settle();
        CContainer* window = NMenuBarTest::ActiveContainerOf(this->frame);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window && window->GetDataObject() &&
                    window->GetDataObject()->GetFileSpec().GetPath() == spec.GetPath());
        return window;
    }
    static void CloseWindow(CContainer& window) {
        window.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        TRig::Settle();
    }
    // The sample ID typed in the window's basic view: the window holds a change its Save button
    // saves.
    static void TypeSampleId(CContainer& window, const std::string& id) {
        auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window.GetCurrentPage());
        ASSERT_NE(basic, nullptr);
        NWizardControlSteps::TypeInControl(basic->GetDlgItem(kSampleIdField), kSampleIdField,
                                           TRig::Text(id).Value(), basic->GetDlgItem(kSampleMassField));
        ASSERT_TRUE(window.IsModified());
        ASSERT_NE(window.GetSaveButton(), nullptr);
    }
};

} // namespace NEndToEnd
