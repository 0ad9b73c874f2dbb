#pragma once
// A sample opened for editing in its own window under a main frame, as the program's File Open
// leaves it: the window offers the sample's interactive pages in its page chooser (the document
// windows of the sample documents are installed while the window helper lives), and pages are
// chosen there as the operator chooses them.
#include "forms/EditorTestSupport.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "sample/document/SampleEditorFrames.h"
#include "sample/document/T2Sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

// The sample of the file open for editing in a new, active window that owns it; null, and no
// window, on failure.
inline CT2Sample* OpenInNewWindow(const CFileSpec& spec, CContainer*& container) {
    std::unique_ptr<CT2Sample> opened = CreateT2Sample(spec, HUB_EDIT_WRITE);
    if (!opened || !opened->IsBound())
        return nullptr;
    CT2Sample* sample = opened.release();
    container = new CContainer(sample, true);
    if (!container->Create(CRect(0, 0, 1200, 800))) {
        container = nullptr;
        return nullptr;
    }
    container->ActivateFrame();
    NPlatform::ActivateForTest(container);
    NPlatform::ProcessUiEvents();
    return sample;
}

// Drags the range window's upper line leftwards, step by step, until it stands below the value;
// every step is a press, moves and a release of the mouse. False when the line is not found.
inline bool DragRangeUpperEndBelow(CReportGraphRangeWin& range, double value) {
    for (int attempt = 0; attempt < 60 && range.GetRangeEnd() >= value; ++attempt) {
        CRect client;
        range.GetClientRect(&client);
        const int y = client.Height() / 2;
        int from = -1;
        for (int x = client.right - 1; x >= 0 && from < 0; --x) {
            if (range.HitTest(POINT{x, y}) == 2)
                from = x;
        }
        if (from < 0)
            return false;
        NPlatform::SimulateDragAt(&range, POINT{from, y}, POINT{from - 15, y}, false, false, 5);
        NPlatform::ProcessUiEvents();
    }
    return range.GetRangeEnd() < value;
}

class CSampleWindow {
public:
    // Without the page chooser the window shows the sample's basic view only.
    explicit CSampleWindow(bool pageChooser = true) : m_installed(pageChooser) {
        if (m_installed) {
            m_previousDocuments = GetContainerDocuments();
            m_previousFactory = CCoordSubset::SetEditorFrameFactory(nullptr);
            InstallDocumentEditorFrames();
        }
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        SetMainWnd(&main);
    }
    ~CSampleWindow() {
        Close();
        SetMainWnd(nullptr);
        main.DestroyWindow();
        if (m_installed) {
            CCoordSubset::SetEditorFrameFactory(m_previousFactory);
            SetContainerDocuments(m_previousDocuments);
        }
    }
    CSampleWindow(const CSampleWindow&) = delete;
    CSampleWindow& operator=(const CSampleWindow&) = delete;

    // The sample of the file open for editing in a new window that owns it; null on failure.
    CT2Sample* Open(const CFileSpec& spec) {
        Close();
        m_sample = OpenInNewWindow(spec, container);
        return m_sample;
    }
    void Close() {
        if (container)
            container->DestroyWindow();
        container = nullptr;
        m_sample = nullptr;
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // The interactive page of that title chosen in the window's page chooser, or null.
    template <class TPage> TPage* ChoosePage(const CStr& title) {
        if (!container || !m_sample)
            return nullptr;
        for (int i = 0; i < m_sample->GetEditorPageCount(); ++i) {
            if (m_sample->GetEditorPageTitle(i) != title)
                continue;
            // The chooser lists the basic view and all pages before the report pages.
            container->SelectSubPage(i + 2);
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
            return dynamic_cast<TPage*>(container->GetCurrentPage());
        }
        return nullptr;
    }
    // Drags a range window's lower (which 1) or upper (2) line to an x value, as the mouse would:
    // pressed where the window shows the line, released over the value. The lines count as data
    // of the x axis, so the axis may rescale under a long drag: the operator drags again.
    static void DragLine(CReportGraphRangeWin& window, int which, double to) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const double at = which == 1 ? window.GetRangeStart() : window.GetRangeEnd();
            if (std::fabs(at - to) <= 0.02 * std::fabs(to))
                return;
            NPlatform::ProcessUiEvents();
            CRect client;
            window.GetClientRect(&client);
            const int y = client.CenterPoint().y;
            int from = -1;
            for (int x = client.left; x < client.right && from < 0; ++x) {
                if (window.HitTest(POINT{x, y}) == which)
                    from = x;
            }
            ASSERT_GE(from, 0) << "no range line " << which;
            const CRSGraphAxisView* axis = window.FirstAxisAt(GRAPH_AXIS_BOTTOM);
            ASSERT_NE(axis, nullptr);
            bool inside = false;
            const int target = axis->ValueToPixelChecked(to, inside);
            ASSERT_TRUE(inside) << to << " is not on the x axis";
            NPlatform::SimulateDragAt(&window, {from, y}, {target, y});
            NPlatform::ProcessUiEvents();
        }
    }
    static void Picture(CWnd& window, const std::string& name) {
        NPlatform::ProcessUiEvents();
        const std::filesystem::path path = std::filesystem::current_path() / name;
        std::filesystem::remove(path);
        EXPECT_TRUE(window.SaveImage(path.string())) << name;
    }

    NEditorTest::CShellDouble shell;
    CMDIFrameWnd main;
    CContainer* container = nullptr;

private:
    CT2Sample* m_sample = nullptr;
    bool m_installed;
    IContainerDocuments* m_previousDocuments = nullptr;
    CCoordSubset::EditorFrameFactory m_previousFactory = nullptr;
};
