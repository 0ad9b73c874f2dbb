#pragma once
// The program as it starts for the sample documents: the sample services (with the document
// windows), the document kinds and the default sample, then the application object. Stop ends the
// application and puts back every registration Start replaced, so tests of any folder can run the
// real program over their own fresh home (the INI file written before Start).
#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "core/catalogue/FileManager.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/ContainerDocuments.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "sample/wizard/HgPoroMethodWizard.h"
#include "support/TestHost.h"

#include <memory>

class CSampleProgram {
public:
    // False when the application did not start.
    bool Start(CLogger& logger) {
        m_familyContext = GetCurrentSubsetOptions();
        m_previousServices = GetSampleServices();
        m_previousDocuments = GetContainerDocuments();
        m_previousFactory = CCoordSubset::SetEditorFrameFactory(nullptr);
        InstallSampleServices();
        SAppOptions options;
        options.host = &TestAppHost();
        options.logger = &logger;
        options.crashHandlers = false;
        options.registerDocuments = RegisterSampleDocuments;
        options.createDefaultSample = [](CFileManager& catalogue, const CFileSpec& spec, int mode) {
            return static_cast<CCoordSubset*>(
                CreateT2DefaultSample(&catalogue, spec, CStr(u"T410"), mode).release());
        };
        // Command 1300, as the program installs it.
        options.applicationHook = [](CMainFrameBase&, int) -> CWnd* { return new CHgPoroMethodWizard(); };
        app = std::make_unique<CT410App>(options);
        if (!app->InitInstance())
            return false;
        frame = app->GetMainFrame();
        return true;
    }
    void Stop() {
        if (app)
            app->ExitInstance();
        NPlatform::PumpMessages();
        CCoordSubset::SetEditorFrameFactory(m_previousFactory);
        SetSampleServices(m_previousServices);
        SetContainerDocuments(m_previousDocuments);
        RestoreCurrentSubsetOptions(m_familyContext);
    }

    std::unique_ptr<CT410App> app;
    CMainFrameBase* frame = nullptr;

private:
    std::shared_ptr<CSubsetOptions> m_familyContext;
    ISampleServices* m_previousServices = nullptr;
    IContainerDocuments* m_previousDocuments = nullptr;
    CCoordSubset::EditorFrameFactory m_previousFactory = nullptr;
};
