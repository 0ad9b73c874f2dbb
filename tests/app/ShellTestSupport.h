#pragma once
// The shell's tests: a fresh program folder with its INI file, a logger of the test's own as the
// message service, and a dialog runner that answers every box.
#include "AppTestFiles.h"
#include "app/Logger.h"
#include "core/runtime/UserMessage.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

class CShellTest : public ::testing::Test {
protected:
    CShellTest() : m_previousService(InstallUserMessageService(&logger)) {}
    ~CShellTest() override {
        NPlatform::PumpMessages();
        InstallUserMessageService(m_previousService);
    }

    std::string IniPath() const { return home.Path() + "/hgporo.INI"; }
    std::string LogPath() const { return home.Path() + "/hgporo.LOG"; }
    void WriteIni(const std::string& text) const { WriteBytes(IniPath(), text); }

    // Whether a message box showed the text.
    bool BoxShown(const std::u16string& text) const {
        const auto& boxes = runner.MessageBoxes();
        return std::any_of(boxes.begin(), boxes.end(), [&text](const auto& box) { return box.text == text; });
    }

    CTempHome home;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    CLogger logger;

private:
    IUserMessageService* m_previousService;
};
