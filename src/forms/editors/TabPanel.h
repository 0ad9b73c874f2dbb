#pragma once
// The tab strip above a container's pages: one tab per page, titled by the page, flagged while the
// page has field errors. Picking a tab selects that page in the container. This holds the tabs'
// state only; the container asks it for the strip's height and widths.
#include "core/text/Str.h"
#include "forms/views/MMFrameInterface.h"

#include <vector>

class CContainer;
class CWnd;

class CTabPanel : public CMMFrameInterface {
public:
    static constexpr int kControlId = 100;

    explicit CTabPanel(CContainer* frame);

    void AddView(CWnd* view, bool hasErrors);
    // A negative or unknown index is ignored.
    void SetTabFlag(int index, bool flag);
    // Spare pixels per tab once the tabs share the width; 0 when they do not fit.
    int FitTabWidth(int clientWidth) const;
    // The user picked a tab: the container shows that page.
    void OnTabSelected(int index);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const CStr& GetTabText(int index) const { return m_tabs.at(index).text; }
    bool GetTabFlag(int index) const { return m_tabs.at(index).flag; }
    // From the top of the client area to the top of the pages.
    int GetTabHeight() const;

    CWnd* GetViewWindow() override { return nullptr; }
    bool HasFields() override { return false; }

private:
    struct STab {
        CStr text;
        bool flag;
    };

    CContainer* m_container;
    std::vector<STab> m_tabs;
};
