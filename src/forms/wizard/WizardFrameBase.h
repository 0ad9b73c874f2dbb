#pragma once
// The frame of a wizard: a unit frame with a list of pages {key, caption, flag}, shown in the
// step header's combo, and the step header itself. A page's flag says whether its wizard view
// makes the state's view anew on every refresh.
#include "forms/views/InstrumentSystemFrame.h"

#include <memory>
#include <vector>

class CWizardHeaderViewBase;
class CWizzardView;

struct SWizardPage {
    int key;
    CStr caption;
    BYTE flag;
};

class CWizardFrameBase : public CInstrumentSystemFrame {
public:
    explicit CWizardFrameBase(CInstrumentControllerBase* controller);
    // Deletes the step header.
    ~CWizardFrameBase() override;

    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }

    // Each concrete wizard frame gives this its own meaning.
    virtual void WizardFrameHook() = 0;
    // The wizard view of the page; none by default.
    virtual CWizzardView* CreatePageView(int key);

    // False when the key is listed already.
    bool AddPage(const CStr& caption, int key, BYTE flag);
    // The first page's caption for an index outside the list; empty without pages.
    const CStr& GetPageCaption(int index) const;
    void ShowPage(int key);

    // The frame owns the header from here on; a former header is deleted.
    void SetStepHeader(CWizardHeaderViewBase* header);
    // The header tells the frame when it goes.
    void ForgetStepHeader(const CWizardHeaderViewBase* header);
    CWizardHeaderViewBase* GetStepHeader() const { return m_header; }

    // Lists the view at a position of the frame's view list (0 step header, 1 state view, 2 button
    // panel), the positions before it held empty when they are not taken yet.
    void PlaceView(CMMFrameInterface* view, int position);

    const std::vector<SWizardPage>& GetPages() const { return m_pages; }
    int GetCurrentPageKey() const { return m_currentPageKey; }
    CWizzardView* GetCurrentPageView() const { return m_currentPageView; }

private:
    void DeleteStepHeader();

    CWizardHeaderViewBase* m_header = nullptr;
    CWizzardView* m_currentPageView = nullptr;
    int m_currentPageKey = 0;
    std::vector<SWizardPage> m_pages;
    // Listed and removed again to leave an empty position in the view list.
    std::unique_ptr<CMMFrameInterface> m_emptyPosition;
};
