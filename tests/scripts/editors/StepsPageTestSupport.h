/*
 * Runs the real page in real windows, without a user. SetUp makes the main window, Open builds the
 * MDI child, and the child's creation callback makes the view and asks the list for its page, so
 * view and page stay null until Open has run. Steps are added to the fixture's own list, while
 * lines and buttons are read from the controls. ChooseKind only queues an answer, so call it
 * before the action that brings up the kind dialog.
 */
#pragma once
// The step list page's tests: a main window with an MDI child whose form view holds the page over
// the tests' template (controls 1502-1530), a list to fill, and readers of the page's lines.
#include "StepsPageFrame.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/views/MMFormView.h"
#include "forms/views/MMViewFrame.h"
#include "platform/controls/ListBox.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "scripts/editors/ScrAnlSelStep.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "tests/scripts/EditorTestSupport.h"
#include "tests/scripts/ScriptTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace NStepsPageTest {

using P = CScrAnlScriptSubedit;
class CStepsPageTest : public ScrEditorTest {
protected:
    void SetUp() override {
        ScrEditorTest::SetUp();
        ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        SetMainWnd(&main);
    }
    void TearDown() override {
        // Null when a test never called Open.
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        // What the frame's destruction left queued is handled while the main window still exists
        // and is still registered.
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        SetMainWnd(nullptr);
        main.DestroyWindow();
    }

    void Open(bool editable = true, UINT templateId = kPageTemplate) {
        // The callback runs from OnCreateChild, so CreateChild below fills view and page, not this
        // constructor.
        frame = new CPageFrame([this, editable, templateId](CPageFrame& f) {
            view = new CMMFormView(&f, templateId, CRect(0, 0, 460, 300), true);
            f.AddView(view);
            page = list.CreateSubedit(view, editable);
        });
        // A failed ASSERT leaves only Open; the calling test goes on.
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 480, 320)));
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        ASSERT_NE(page, nullptr);
    }
    template <class T> T* Append(std::unique_ptr<T> step) {
        // Taken before the move, which empties step. The list then owns the step and the returned
        // pointer is only a view of it.
        T* raw = step.get();
        list.InsertAt(std::move(step), list.GetCount());
        raw->RegisterRecording(list.GetCollector());
        return raw;
    }
    static std::unique_ptr<CScrAnlWaitStep> Wait(double seconds) { return NScriptTest::WaitSeconds(seconds); }
    static std::unique_ptr<CScrAnlRepeatStart> Repeat(double count) {
        return NScriptTest::RepeatTimes(count);
    }
    // The end step is made from the start step, so both must exist before the start is moved into
    // the list.
    void AppendBlock(double count) {
        auto start = Repeat(count);
        auto end = start->CreateEndStep();
        Append(std::move(start));
        Append(std::move(end));
    }
    // Type ids of the list, in order.
    std::vector<int> Kinds() const {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.StepAt(i)->GetTypeId());
        return out;
    }
    std::u16string Line(int i) const {
        auto* box = dynamic_cast<CListBox*>(view->GetDlgItem(P::kList));
        // A missing box or line gives a text that a comparison can print.
        if (!box || i >= box->GetCount())
            return u"<none>";
        return page->GetListCtrl()->GetEmbeddedListField()->GetItemText(i).Value();
    }
    int LineCount() const {
        auto* box = dynamic_cast<CListBox*>(view->GetDlgItem(P::kList));
        // -1 tells a missing control from an empty list.
        return box ? box->GetCount() : -1;
    }
    bool ButtonEnabled(int id) const {
        CWnd* button = view->GetDlgItem(id);
        return button && button->IsWindowEnabled();
    }
    // Answers the kind dialog with the kind named `name`.
    void ChooseKind(const CStr& name, std::vector<WORD>* offered = nullptr) {
        // The handler runs after ChooseKind has returned, so name is copied; the vector behind
        // offered must still be alive then.
        runner.OnNextDialog([name, offered](CDialog& dialog) -> INT_PTR {
            auto& choose = dynamic_cast<CScrAnlSelStep&>(dialog);
            if (offered)
                *offered = choose.GetOffered();
            auto* box = dynamic_cast<CListBox*>(dialog.GetDlgItem(CScrAnlSelStep::kList));
            EXPECT_NE(box, nullptr);
            for (int i = 0; box && i < box->GetCount(); ++i) {
                if (box->GetText(i) == name.Value()) {
                    box->SetCurSel(i);
                    break;
                }
            }
            Click(dialog, IDOK);
            return IDCANCEL;
        });
    }

    CMDIFrameWnd main;
    CPageFrame* frame = nullptr;
    CMMFormView* view = nullptr;
    CScrAnlScriptSubedit* page = nullptr;
    CScrAnlScript list;
};

} // namespace NStepsPageTest
