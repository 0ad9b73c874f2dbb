#pragma once
// The main window that report windows open in during a test, and a report model that counts its
// deletions, so that a test sees a window let go of it.
#include "reportsys/gui/frame/ReportFrame.h"

#include "app/MainFrameBase.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace NReportHostTest {

class CCountedModel : public CReportModel {
public:
    explicit CCountedModel(int& deleted) : m_deleted(deleted) {}
    ~CCountedModel() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Shows a main window for the test's report windows and takes it down again afterwards.
class CReportHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(host->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        SetMainWnd(host.get());
        host->MoveWindow(0, 0, 1000, 800);
        host->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        Pump();
        host.reset();
        SetMainWnd(nullptr);
        Pump();
    }
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
        }
    }

    std::unique_ptr<CMainFrameBase> host;
    int deleted = 0;
};

} // namespace NReportHostTest
