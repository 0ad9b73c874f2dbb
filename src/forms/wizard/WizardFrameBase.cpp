/*
 * Keeps the wizard's page list and turns a page key into the page on screen: ShowPage records the
 * key, has the step header select it and asks CreatePageView for the view. A header enters through
 * SetStepHeader and PlaceView and leaves through ForgetStepHeader or DeleteStepHeader. Without a
 * header ShowPage goes no further than recording the key.
 */
#include "forms/wizard/WizardFrameBase.h"

#include "forms/wizard/WizardHeaderViewBase.h"
#include "forms/wizard/WizzardView.h"

#include <algorithm>

namespace {

// Holds a position of the view list for a moment; never a view of its own.
class CEmptyPosition : public CMMFrameInterface {
public:
    CWnd* GetViewWindow() override { return nullptr; }
    bool HasFields() override { return false; }
};

} // namespace

CWizardFrameBase::CWizardFrameBase(CInstrumentControllerBase* controller)
    : CInstrumentSystemFrame(controller), m_emptyPosition(std::make_unique<CEmptyPosition>()) {}

CWizardFrameBase::~CWizardFrameBase() {
    DeleteStepHeader();
}

void CWizardFrameBase::DeleteStepHeader() {
    CWizardHeaderViewBase* header = m_header;
    // Cleared before the delete: the header's destructor calls ForgetStepHeader, which then finds
    // nothing to do.
    m_header = nullptr;
    if (!header)
        return;
    // A header whose window is gone is already on its way out with the loop's next turn.
    if (header->IsWindowGone())
        header->ForgetFrame();
    else
        delete header;
}

CWizzardView* CWizardFrameBase::CreatePageView(int /*key*/) {
    return nullptr;
}

bool CWizardFrameBase::AddPage(const CStr& caption, int key, BYTE flag) {
    const bool listed =
        std::any_of(m_pages.begin(), m_pages.end(), [key](const SWizardPage& p) { return p.key == key; });
    if (listed)
        return false;
    m_pages.push_back(SWizardPage{key, caption, flag});
    return true;
}

// The reference points into the page list, so a later AddPage may invalidate it.
const CStr& CWizardFrameBase::GetPageCaption(int index) const {
    static const CStr none;
    if (m_pages.empty())
        return none;
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return m_pages.front().caption;
    return m_pages[static_cast<std::size_t>(index)].caption;
}

void CWizardFrameBase::ShowPage(int key) {
    const auto page =
        std::find_if(m_pages.begin(), m_pages.end(), [key](const SWizardPage& p) { return p.key == key; });
    // A key that is not listed counts as flag 1.
    const BYTE flag = page == m_pages.end() ? 1 : page->flag;
    m_currentPageKey = key;
    if (!m_header)
        return;
    if (m_currentPageView)
        m_currentPageView->SetRecreate(true);
    m_header->SelectStep(key);
    m_currentPageView = CreatePageView(key);
    if (m_currentPageView)
        m_currentPageView->SetRecreate(flag != 0);
}

void CWizardFrameBase::PlaceView(CMMFrameInterface* view, int position) {
    if (!view)
        return;
    // A view listed already is moved, not listed twice.
    RemoveView(view);
    // Each pass leaves one more empty position: with one position taken and position 2 wanted, a
    // single pass makes two and the view goes in at 2.
    while (static_cast<int>(GetViews().size()) < position) {
        AddView(m_emptyPosition.get());
        RemoveView(m_emptyPosition.get());
    }
    AddView(view, position);
}

void CWizardFrameBase::SetStepHeader(CWizardHeaderViewBase* header) {
    if (header == m_header)
        return;
    DeleteStepHeader();
    m_header = header;
}

void CWizardFrameBase::ForgetStepHeader(const CWizardHeaderViewBase* header) {
    // Any header but the current one leaves the pointer alone.
    if (m_header == header)
        m_header = nullptr;
}
