#pragma once
// A test report type around the script run: a state with five slots, a creator whose jobs take
// their parameters from the test, and a dialog runner that waits out the wait window (or presses
// its Cancel) and answers every other dialog from a script.
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "reportsys/report/Report.h"
#include "support/TempHome.h"
#include "udr/engine/PyManager.h"
#include "udr/run/UDRScript.h"
#include "udr/run/UDRStrings.h"
#include "udr/run/UserDefReportType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace NScriptTest {

inline CStr W(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}
inline std::string U(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

class CTestScript : public CUDRScript {
public:
    CTestScript(std::shared_ptr<TSubReportList> output, const CStr& title, const CStr& text,
                const CStr& name = CStr(u"test"))
        : CUDRScript(std::move(output), title, text, name) {}

    CStr GetDataType() const override { return CStr(u"HgPorosimetry"); }
    bool BuildParameters(CPyValue& params) override {
        runThread = NThread::CurrentThreadId();
        for (const auto& [key, value] : extra.Entries())
            params.Set(key, value);
        return builderResult;
    }

    CPyValue extra = CPyValue::Dict();
    bool builderResult = true;
    DWORD runThread = 0;
};

struct STestConfig : SUDRConfigBase {};

struct STestState : SUDRState {
    STestState() : SUDRState(10) {
        for (auto& config : configs)
            config = std::make_shared<STestConfig>();
    }
    void GetConfigs(TUDRConfigs& out) const override {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = configs[i];
    }
    std::array<std::shared_ptr<STestConfig>, kUDRSlotCount> configs;
};

class CTestCreator : public CUserDefReportType::SCreateScript {
public:
    std::shared_ptr<CUDRScript> Create(const std::shared_ptr<TSubReportList>& output,
                                       const CUDRScripts& scripts, int slot) override {
        created.push_back(slot);
        const SUDRConfigBase& config = *state->configs[static_cast<std::size_t>(slot)];
        auto job = std::make_shared<CTestScript>(output, W("Slot " + std::to_string(slot + 1) + " :"),
                                                 scripts.GetScriptText(config.scriptId),
                                                 W("slot" + std::to_string(slot + 1)));
        jobs.push_back(job);
        return job;
    }
    CStr GetSourceFile() const override { return sourceFile; }

    STestState* state = nullptr;
    CStr sourceFile;
    std::vector<int> created;
    std::vector<std::shared_ptr<CTestScript>> jobs;
};

// Waits out the wait window by delivering posted messages, so a slow build never turns a slow
// script into a cancelled one; cancelAfterMs >= 0 presses Cancel after that long instead.
class CScriptDialogRunner : public NPlatform::IDialogRunner {
public:
    CScriptDialogRunner() : m_previous(NPlatform::InstallDialogRunner(this)) {}
    ~CScriptDialogRunner() override { NPlatform::InstallDialogRunner(m_previous); }

    INT_PTR RunModal(CDialog& dialog) override {
        dialogs.push_back(dialog.GetTemplateId());
        if (dialog.GetTemplateId() != kIddScriptWait)
            return scripted.RunModal(dialog);
        if (onWait)
            onWait(dialog);
        const auto start = std::chrono::steady_clock::now();
        while (!dialog.HasEnded()) {
            if (cancelAfterMs >= 0 &&
                std::chrono::steady_clock::now() - start > std::chrono::milliseconds(cancelAfterMs))
                return IDCANCEL;
            NPlatform::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return dialog.EndResult();
    }
    int RunMessageBox(const NPlatform::SMessageBox& box) override { return scripted.RunMessageBox(box); }

    NPlatform::CScriptedDialogRunner scripted;
    std::vector<UINT> dialogs;
    int cancelAfterMs = -1;
    std::function<void(CDialog&)> onWait;

private:
    NPlatform::IDialogRunner* m_previous;
};

// A report type of the test state whose scripts the test creator makes, in a fresh program
// folder, with the dialog runner installed for the test.
class CScriptRunFixture : public testing::Test {
protected:
    CScriptRunFixture() : type(state) { creator->state = state.get(); }

    CTempHome home;
    std::shared_ptr<STestState> state = std::make_shared<STestState>();
    CUserDefReportType type;
    std::shared_ptr<CTestCreator> creator = std::make_shared<CTestCreator>();
    CReport report;
    CScriptDialogRunner dialogs;
};

// Runs one job on the interpreter thread and waits for it without a window.
inline std::shared_ptr<CTestScript> RunJob(const std::string& script, CPyValue extra = CPyValue::Dict()) {
    auto job = std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"Job :"), W(script));
    job->extra = std::move(extra);
    CPyManager::Instance().Enqueue(job);
    job->GetDoneSignal().Wait();
    return job;
}

inline std::vector<CUDRSubReport> Results(CTestScript& job) {
    return {job.GetResults().begin(), job.GetResults().end()};
}

} // namespace NScriptTest
