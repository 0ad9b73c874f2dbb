#pragma once
// The program's own help window: a page of HTML (the help page, a manual) shown in a text
// browser inside the program, so that help opens on every machine, whether or not the desktop
// has a browser or an opener for HTML files. Links within the page and to pages beside it are
// followed in the window; web addresses go to the desktop's browser.
//
// The window goes with the window that owns it but is not kept over it: a window the user turns to
// comes over the help. It is not modal, closes by Escape, Ctrl+W and its Close button, and help
// asked for from a modal dialog can be read and closed while the dialog stays open.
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
    // window as it was, when the page is not a file that can be read. A page too large to be read
    // (over 16 MB), or to be shown without holding the program for more than a second (over 1 MB, or
    // with more table cells than the window lays out in that time), shows a line that says so in its
    // place.
    bool ShowPage(const std::string& path);

    bool IsShown() const;
    // What the window shows: the page's text as a reader sees it (no markup), the page's file
    // (UTF-8 path; a followed link changes it) and the window's title.
    std::u16string GetText() const;
    std::string GetPagePath() const;
    std::u16string GetTitle() const;
    // The line at the top of the window's page area (a heading a link landed on, say).
    std::u16string GetTopLine() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

} // namespace NPlatform
