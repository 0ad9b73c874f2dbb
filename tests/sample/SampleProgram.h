#pragma once
// The program as main.cpp composes it (the same composition), for the sample documents' tests:
// the application object with the test's logger, its main frame, and no unit unless the settings
// file written before Start names one. Stop ends the application and lets the composition put back
// every hook and registration it installed, so tests of any folder can run the real program over
// their own fresh home.
#include "app/MainFrameBase.h"
#include "app/T410App.h"
#include "platform/runtime/MessageLoop.h"
#include "program/ProgramComposition.h"
#include "support/TestHost.h"

#include <memory>

class CSampleProgram {
public:
    ~CSampleProgram() { Stop(); }

    // False when the application did not start.
    bool Start(CLogger& logger) {
        m_program = std::make_unique<CProgramComposition>();
        SAppOptions options = m_program->MakeAppOptions(&TestAppHost());
        options.logger = &logger;
        options.crashHandlers = false;
        app = std::make_unique<CT410App>(options);
        m_program->Attach(*app);
        if (!app->InitInstance())
            return false;
        frame = app->GetMainFrame();
        return true;
    }
    void Stop() {
        if (!m_program)
            return;
        if (app)
            app->ExitInstance();
        NPlatform::PumpMessages();
        m_program->Detach();
        app.reset();
        frame = nullptr;
        m_program.reset();
    }

    std::unique_ptr<CT410App> app;
    CMainFrameBase* frame = nullptr;

private:
    std::unique_ptr<CProgramComposition> m_program;
};
