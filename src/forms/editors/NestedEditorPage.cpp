/*
 * Opens one nested frame for a page and keeps track of it until it is destroyed or this object
 * goes. The frame's destroyed event leads back here, where the links are dropped before the
 * owner's callback runs.
 */
#include "forms/editors/NestedEditorPage.h"

#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"

CNestedEditorPage::~CNestedEditorPage() {
    Forget();
}

bool CNestedEditorPage::Open(Editor* owner, UINT templateId, const std::function<Editor*(CContainer*)>& make,
                             std::function<void()> onGone) {
    CContainer* container = owner ? owner->GetContainer() : nullptr;
    if (!container)
        return false;
    // An open frame is brought forward by the template it was built from; the arguments of this
    // call, make and onGone included, go unused.
    if (m_frame) {
        container->ShowChildContainer(static_cast<int>(m_templateId));
        return true;
    }
    // Checked before the child is added, so a bad template leaves no empty frame behind.
    if (!MeasureDialogTemplate(templateId).ok)
        return false;
    const int index = container->AddChildContainer(owner, nullptr);
    CContainer* frame = index >= 0 ? container->GetChildContainer(index) : nullptr;
    if (!frame)
        return false;
    m_frame = frame;
    m_templateId = templateId;
    m_onGone = std::move(onGone);
    m_editor = make(frame);
    frame->Subscribe(this, &CNestedEditorPage::OnFrameGone, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED,
                     FRAME_EVENT_DESTROYED);
    container->ActivateChildContainer(index);
    if (IContainerShell* shell = GetContainerShell())
        shell->RegisterDocumentWindow(frame);
    return true;
}

// Needs the frame pointer for both deregistrations, so it is cleared last; a second call does
// nothing.
void CNestedEditorPage::Forget() {
    if (!m_frame)
        return;
    m_frame->Unsubscribe(this, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED);
    if (IContainerShell* shell = GetContainerShell())
        shell->UnregisterDocumentWindow(m_frame);
    m_frame = nullptr;
    m_editor = nullptr;
}

INT CNestedEditorPage::OnFrameGone(zEvent* /*event*/) {
    // Forgetting first, and moving the callback to a local, lets the callback call Open again
    // without overwriting itself while it runs.
    Forget();
    if (auto onGone = std::move(m_onGone))
        onGone();
    return 0;
}
