#pragma once
// The white area of a service test's result page that holds the live views of the chosen report
// section: an upper and, for a section of two or more entries, a lower section view, whose entry
// views sit over the page's two entry frames. The page embeds it; the body owns both section
// views. Mouse input that reaches the body between the entry views goes on to the page, which
// keeps the splitter there.
#include "forms/views/MMDrawView.h"

#include <memory>

class CScrRptView;

class CScrResultBody : public CMMDrawView {
public:
    CScrResultBody();
    // Both section views go (their entry views stop following their data first).
    ~CScrResultBody() override;
    CScrResultBody(const CScrResultBody&) = delete;
    CScrResultBody& operator=(const CScrResultBody&) = delete;

    // A child window of the page over the rectangle; mouse input not taken by an entry view is
    // handed to the page in its own coordinates.
    bool Create(CWnd* page, const RECT& rect);

    // The page changed size (type, width, height as the page gives them): both section views lay
    // their entries out again.
    void Resize(UINT type, int cx, int cy);
    // Each section view's shown entry stops following its data and goes.
    void CloseEntryViews();
    void DeleteViews();

    CScrRptView* GetUpperView() const { return m_upper.get(); }
    CScrRptView* GetLowerView() const { return m_lower.get(); }
    void SetUpperView(std::unique_ptr<CScrRptView> view);
    void SetLowerView(std::unique_ptr<CScrRptView> view);
    // The number of rows the last entry list got.
    short GetEntryCount() const { return m_entryCount; }
    void SetEntryCount(short count) { m_entryCount = count; }

    void Draw(CDC* /*dc*/) override {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Embedded in the page: only the window goes, the object stays with the page.
    void PostNcDestroy() override;

private:
    std::unique_ptr<CScrRptView> m_upper;
    std::unique_ptr<CScrRptView> m_lower;
    short m_entryCount = 0;
    CWnd* m_page = nullptr;
};
