#pragma once
// The program's own help window: a page of HTML (the help page, a manual) shown in a text
// browser inside the program, so that help opens on every machine, whether or not the desktop
// has a browser or an opener for HTML files. Links within the page and to pages beside it are
// followed in the window; web addresses go to the desktop's browser.
//
// The window stays over the window that owns it and goes with it; it is not modal.
#include <memory>
#include <string>

class CWnd;

namespace NPlatform {

class CHelpWindow {
public:
    // owner: the window the help window stays over (may be null: a window of its own).
    explicit CHelpWindow(CWnd* owner);
    ~CHelpWindow();
    CHelpWindow(const CHelpWindow&) = delete;
    CHelpWindow& operator=(const CHelpWindow&) = delete;

    // Shows the local page (UTF-8 path) from its top and raises the window. False, with the
    // window as it was, when the page is not a file that can be read.
    bool ShowPage(const std::string& path);

    bool IsShown() const;
    // What the window shows: the page's text as a reader sees it (no markup), the page's file
    // (UTF-8 path; a followed link changes it) and the window's title.
    std::u16string GetText() const;
    std::string GetPagePath() const;
    std::u16string GetTitle() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

} // namespace NPlatform
