/*
 * Runs a method wizard as a frame that shows one page at a time. The pages are the frame's views,
 * and the active view is the current page. Next and back hide that page, let the frame move the
 * focus and show the page that became active; next on the last page finishes and closes. The file
 * chooser works separately: it finds the method folder and hands a prepared file spec to the
 * services.
 */
#include "forms/wizard/MethodWizard.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "forms/views/MMFrameInterface.h"

namespace {

const WCHAR* const kMethodMask = u"*.MTH";

void ShowPageWindow(CMMFrameInterface* page, bool show) {
    if (!page)
        return;
    if (CWnd* window = page->GetViewWindow())
        window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

CMethodWizard::CMethodWizard(WORD fileType, IMethodFileServices* services)
    : m_fileType(fileType), m_services(services) {}

bool CMethodWizard::Create() {
    return CreateChild(CRect());
}

// Views without fields are passed over, because the focus cannot land on them. This and
// LastActivePage mark the two ends at which paging stops.
CMMFrameInterface* CMethodWizard::FirstActivePage() const {
    for (CMMFrameInterface* view : GetViews()) {
        if (view && view->HasFields())
            return view;
    }
    return nullptr;
}

CMMFrameInterface* CMethodWizard::LastActivePage() const {
    const std::vector<CMMFrameInterface*>& views = GetViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (*it && (*it)->HasFields())
            return *it;
    }
    return nullptr;
}

// The active view is read twice on purpose: the focus call in between changes it. If the focus
// finds no other page, the same page is hidden and shown again.
void CMethodWizard::TurnPage(bool forward) {
    ShowPageWindow(GetActiveView(), false);
    if (forward)
        FocusNextView();
    else
        FocusPreviousView();
    ShowPageWindow(GetActiveView(), true);
}

void CMethodWizard::ShowPreviousPage() {
    CMMFrameInterface* current = GetActiveView();
    // The frame's focus movement is cyclic, so going back from the first page would wrap round to
    // the last.
    if (!current || current == FirstActivePage())
        return;
    TurnPage(false);
}

void CMethodWizard::OnNext() {
    CMMFrameInterface* current = GetActiveView();
    if (!current)
        return;
    if (current != LastActivePage()) {
        TurnPage(true);
        return;
    }
    // The frame stays open unless both calls agree. The close is posted because this runs inside a
    // click handler of one of the frame's pages.
    if (CanFinish() && Finish())
        PostMessage(WM_CLOSE);
}

void CMethodWizard::FitToPage(CWnd* page) {
    if (!page)
        return;
    CRect rect;
    page->GetWindowRect(&rect);
    // The frame's caption and borders come on top, so that the whole page, with its navigation
    // buttons at the bottom, is inside the frame.
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    GetClientRect(&client);
    // Adds what the frame needs around its client area. A page of 600 x 400 in a frame of 316 x
    // 238 with a client of 300 x 200 gives 616 x 438.
    rect.right += frame.Width() - client.Width();
    rect.bottom += frame.Height() - client.Height();
    // Equal minimum and maximum sizes keep the user from resizing the frame.
    SetMinTrackRect(rect);
    SetMaxTrackRect(rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// found turns false only when shell libraries are in use and none has a folder. Without libraries
// it stays true, even if the folder comes back empty.
CStr CMethodWizard::MethodFolder(bool& found) const {
    found = true;
    if (m_services && m_services->UsesShellLibraries()) {
        const std::vector<CStr> folders = m_services->GetLibraryFolders(kMethodLibraryDescriptor);
        if (folders.empty()) {
            found = false;
            return CStr();
        }
        return folders.front();
    }
    CFileSubsystem* subsystem = GetFileSubsystem();
    return subsystem ? subsystem->FindSelectorInfo(kMethodSelectorGroup).GetFolder() : CStr();
}

bool CMethodWizard::ChooseMethodFile(CFileSpec& out) {
    bool found = false;
    const CStr folder = MethodFolder(found);
    // out is left untouched on this path; it is filled only once a folder has been settled.
    if (!found) {
        PostUserMessageId(kNoLibraryFolderMessage);
        return false;
    }
    CFileSpec spec;
    spec.SetFolder(folder);
    spec.SetExtension(CStr(kMethodMask));
    // out carries the folder and the mask into the call as the starting point for the choice.
    out = spec;
    if (m_services)
        m_services->OpenDocumentFile(out, m_fileType);
    return true;
}
