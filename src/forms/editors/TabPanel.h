#pragma once
// The tab strip above a container's pages: one tab per page, titled by the page, drawn in the
// error colour while the page has field errors. The strip is a tab control along the top of the
// container's client area; a tab picked by mouse or keyboard selects that page in the container,
// and a page selected from elsewhere shows as the strip's current tab.
#include "core/text/Str.h"
#include "forms/views/MMFrameInterface.h"
#include "platform/runtime/WinTypes.h"

#include <memory>
#include <vector>

class CContainer;
class CTabCtrl;
class CWnd;

class CTabPanel : public CMMFrameInterface {
public:
    static constexpr int kControlId = 100;

    explicit CTabPanel(CContainer* frame);
    // The strip's window goes with the panel.
    ~CTabPanel() override;

    void AddView(CWnd* view, bool hasErrors);
    // A negative or unknown index is ignored.
    void SetTabFlag(int index, bool flag);
    // Spare pixels per tab once the tabs share the width; 0 when they do not fit.
    int FitTabWidth(int clientWidth) const;
    // The user picked a tab: the container shows that page.
    void OnTabSelected(int index);
    // Shows the page the container selected as the current tab, telling nobody.
    void ShowSelection(int index);
    // Lays the strip along the top of the container's client area; each tab takes its page's
    // title as it is now (a page may be titled after it joined).
    void Layout(int clientWidth);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const CStr& GetTabText(int index) const { return m_tabs.at(index).text; }
    bool GetTabFlag(int index) const { return m_tabs.at(index).flag; }
    // From the top of the client area to the top of the pages.
    int GetTabHeight() const;
    // Null until the container has a window.
    CTabCtrl* GetStrip() const { return m_strip.get(); }

    CWnd* GetViewWindow() override;
    bool HasFields() override { return false; }

private:
    struct STab {
        CStr text;
        bool flag;
        HWND page; // looked up before each use
    };

    bool EnsureStrip();

    CContainer* m_container;
    std::vector<STab> m_tabs;
    std::unique_ptr<CTabCtrl> m_strip;
};
