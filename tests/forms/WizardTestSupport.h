#pragma once
// Shared pieces of the wizard tests: a state that notes what reaches it, a handler whose states a
// test describes, a wizard frame that owns its handler, and the fixture that gives them a main
// window.
#include "FormFixtures.h"
#include "FormTestSupport.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/views/MMFormView.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "res/wizards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using SJournal = std::vector<std::string>;

class CTestState;

struct SStateScript {
    // Run at the end of Enter and of OnButton0 (after the call is noted).
    std::function<void(CTestState&)> onEnter;
    std::function<void(CTestState&)> onButton0;
    // Run after the event the view's button raised, the state left by then or not.
    std::function<void(CTestState&)> afterGo;
    // A form view (template IDD_TEST_WIZARD_STATE) as the state's view.
    bool hasView = false;
};

class CTestState : public CWizzardState {
public:
    CTestState(CWizzardStateMgr* parent, int id, SJournal& journal, SStateScript script = {})
        : CWizzardState(parent), m_id(id), m_journal(journal), m_script(std::move(script)) {}
    ~CTestState() override { Note("delete"); }

    void Enter() override {
        CWizzardState::Enter();
        Note("enter");
        if (m_script.onEnter)
            m_script.onEnter(*this);
        // Touches the object after the script ran: a state deleted by its own event would show here.
        ++m_calls;
    }
    void Leave() override {
        CWizzardState::Leave();
        Note("leave");
    }
    void OnButton0() override {
        Note("button0");
        if (m_script.onButton0)
            m_script.onButton0(*this);
        ++m_calls;
    }
    void OnButton1() override { Note("button1"); }
    void OnButton2() override { Note("button2"); }
    void OnButton3() override { Note("button3"); }
    bool QueryEnd() override {
        CWizzardState::QueryEnd();
        return queryEndAnswer;
    }
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override {
        if (!m_script.hasView || !wizardView || !wizardView->GetFrame())
            return nullptr;
        Note("view");
        auto* view = new CMMFormView(wizardView->GetFrame(), IDD_TEST_WIZARD_STATE, CRect(), true);
        view->AddField(new CMMTextEditField(IDC_TEST_WIZARD_STATE_TEXT, &m_text));
        auto* go = new CMMButtonField(IDC_TEST_WIZARD_STATE_GO);
        if (view->AddField(go))
            go->Subscribe(this, &CTestState::OnGo, FIELD_EVENT_CLICK, 0, 0);
        view->AttachFields();
        return view;
    }

    // The view's button raises event 7.
    INT OnGo(zEvent* /*event*/) {
        Note("go");
        if (CWizzardStateMgr* parent = GetParent())
            parent->OnEvent(7);
        if (m_script.afterGo)
            m_script.afterGo(*this);
        ++m_calls;
        return 1;
    }

    void Raise(int event) {
        if (CWizzardStateMgr* parent = GetParent())
            parent->OnEvent(event);
    }
    int GetId() const { return m_id; }

    bool queryEndAnswer = true;

private:
    void Note(const char* what) { m_journal.push_back(std::string(what) + " " + std::to_string(m_id)); }

    int m_id;
    SJournal& m_journal;
    SStateScript m_script;
    CStr m_text;
    int m_calls = 0;
};

class CTestHandler : public CWizzardHandler {
public:
    explicit CTestHandler(SJournal& journal) : m_journal(journal) {}

    CWizzardState* CreateState(int id) override {
        if (std::find(missing.begin(), missing.end(), id) != missing.end())
            return nullptr;
        const auto script = scripts.find(id);
        return new CTestState(this, id, m_journal, script == scripts.end() ? SStateScript{} : script->second);
    }
    void OnStateChanged() override {
        ++stateChanges;
        CWizzardHandler::OnStateChanged();
    }
    void RefreshView() override {
        ++refreshes;
        CWizzardHandler::RefreshView();
    }
    // Sets the state by id as a transition would.
    void Go(int id, bool enter = true) { SetState(CreateState(id), id, enter ? 1 : 0); }
    CTestState* Current() const { return dynamic_cast<CTestState*>(GetCurrentState()); }

    std::map<int, SStateScript> scripts;
    std::vector<int> missing;
    int stateChanges = 0;
    int refreshes = 0;

private:
    SJournal& m_journal;
};

// A wizard frame with a page rectangle below a header strip; it owns its handler.
class CTestWizardFrame : public CWizardFrameBase {
public:
    CTestWizardFrame(SJournal& journal, int* closes)
        : CWizardFrameBase(nullptr), handler(std::make_unique<CTestHandler>(journal)), m_closes(closes) {}

    void WizardFrameHook() override {}
    bool OnCreateChild() override {
        SetPageRect(CRect(0, 40, 400, 200));
        return true;
    }
    CWizzardView* CreatePageView(int key) override {
        createdPages.push_back(key);
        return pageViews.count(key) ? pageViews[key] : nullptr;
    }
    void OnCloseHook() override {
        if (m_closes)
            ++*m_closes;
    }

    std::unique_ptr<CTestHandler> handler;
    std::map<int, CWizzardView*> pageViews;
    std::vector<int> createdPages;

private:
    int* m_closes;
};

class WizardFixture : public TMainWindowTest<CTestWizardFrame> {
protected:
    void TearDown() override {
        DestroyFrame();
        frame = nullptr;
        Settle();
        DestroyMainWindow();
        Settle();
    }

    // Opens a wizard frame, shown and active, with its button panel and wizard view.
    void OpenFrame(bool withPanel = true) {
        frame = new CTestWizardFrame(journal, &closes);
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 420, 300)));
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        if (withPanel)
            frame->handler->CreateButtonView(frame);
        frame->handler->GetOrCreateWizardView(frame);
    }
    CTestHandler& Handler() { return *frame->handler; }

    static void Settle() {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        NPlatform::ProcessUiEvents();
    }
    bool Noted(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    SJournal journal;
    int closes = 0;
};
