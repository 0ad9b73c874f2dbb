#pragma once
// The print tests' fixture: a catalogue, the planted sample maker, and the program's main window,
// which report frames open under, for each test.
#include "app/MainFrameBase.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"

#include <gtest/gtest.h>

#include <memory>

namespace NSPCReportTest {

class CPrintFixture : public NCatalogueTest::CCatalogueTest {
protected:
    void SetUp() override {
        host = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(host->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        SetMainWnd(host.get());
    }
    void TearDown() override {
        NPlatform::PumpMessages();
        NPlatform::ProcessUiEvents();
        host.reset();
        SetMainWnd(nullptr);
        NPlatform::PumpMessages();
    }

    CPlantedMaker maker;
    std::unique_ptr<CMainFrameBase> host;
};

} // namespace NSPCReportTest
