#pragma once
// What the unit start-up tests share: a fresh program folder with an INI file, time on the fake
// clock in the steps of the thread timer, and a message service that records what is shown and
// answers questions from a script.
#include "support/TempHome.h"

#include "core/runtime/UserMessage.h"
#include "instrument/InitStartupType.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace NStartupTest {

class CScriptedMessages : public IUserMessageService {
public:
    CScriptedMessages() { m_previous = InstallUserMessageService(this); }
    ~CScriptedMessages() override { InstallUserMessageService(m_previous); }

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.push_back(text);
        kinds.push_back(kind);
        if (kind != UMK_YES_NO && kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL)
            return 0;
        ++questions;
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Whether the text of string `id` was shown (its unit description left out).
    bool Has(UINT id) const { return Count(id) > 0; }
    int Count(UINT id) const {
        const std::u16string part = CStr(FormatFromResource(id) % CStr()).Value();
        int count = 0;
        for (const CStr& text : shown)
            count += text.Value().find(part) != std::u16string::npos ? 1 : 0;
        return count;
    }

    std::vector<CStr> shown;
    std::vector<int> kinds;
    std::deque<int> answers;
    int defaultAnswer = 0;
    int questions = 0;

private:
    IUserMessageService* m_previous = nullptr;
};

class CStartupTest : public testing::Test {
protected:
    CStartupTest() { ResetLists(); }
    ~CStartupTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
    }

    static void ResetLists() {
        CInitStartupType::Get(0).ResetForTest();
        CInitStartupType::Get(1).ResetForTest();
    }

    void WriteIni(const std::string& text) { std::ofstream(m_home.Path() + "/hgporo.INI") << text; }

    void Settle() { NPlatform::PumpMessages(); }
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            Settle();
        }
    }
    // Lets time pass until `done` holds, at most `ms`; whether it held.
    template <class Pred> bool RunUntil(Pred done, DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            if (done())
                return true;
            Advance(100);
        }
        return done();
    }

    CTempHome m_home;
    NPlatform::CFakeClock m_clock{50'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CScriptedMessages m_messages;
};

} // namespace NStartupTest
