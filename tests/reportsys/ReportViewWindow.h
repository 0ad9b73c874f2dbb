#pragma once
// A report model shown in a report view inside a top-level window, every report type shown as the
// report frame shows them, opened on the tab of one report type; for pictures of report pages and
// clicks on their tabs.
#include "FrameStandIn.h"

#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSysView.h"

#include <memory>
#include <string>

class CReportViewWindow {
public:
    // The window is `height` pixels high; `first` is the tab shown first (the first type if null).
    explicit CReportViewWindow(CReportModel& model, int height = 640, CReportTypeData* first = nullptr) {
        m_frame.model = &model;
        for (const auto& type : model.GetReportTypes())
            m_frame.shown.insert(type.get());
        if (!first && !model.GetReportTypes().empty())
            first = model.GetReportTypes().front().get();
        if (!m_top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 830, 10 + height + 10),
                            nullptr, 0))
            return;
        m_view = std::make_unique<CRSysView>(m_frame);
        if (!m_view->Create(CRect(0, 0, 820, height), &m_top, 1)) {
            m_view.reset();
            return;
        }
        m_view->RebuildTabs(first);
        NPlatform::ActivateForTest(&m_top);
        NPlatform::ProcessUiEvents();
    }
    ~CReportViewWindow() {
        if (m_view)
            m_view->DestroyWindow();
        m_top.DestroyWindow();
    }
    CReportViewWindow(const CReportViewWindow&) = delete;
    CReportViewWindow& operator=(const CReportViewWindow&) = delete;

    bool IsOpen() const { return m_view != nullptr; }
    CRSysView& View() { return *m_view; }

    // The tab clicked as the mouse clicks it; answers whether it is then the current one.
    bool ClickTab(int index) {
        CRect tab;
        if (!m_view || !m_view->GetTabCtrl().GetItemRect(index, &tab))
            return false;
        NPlatform::SimulateClickAt(&m_view->GetTabCtrl(), tab.CenterPoint());
        NPlatform::ProcessUiEvents();
        return m_view->GetTabCtrl().GetCurSel() == index;
    }
    bool SaveImage(const std::string& path) {
        NPlatform::ProcessUiEvents();
        return m_top.SaveImage(path);
    }

private:
    CFrameStandIn m_frame;
    CWnd m_top;
    std::unique_ptr<CRSysView> m_view;
};
