/*
 * Ties a form page to its container and to the snapshots of its data object. The page joins the
 * container on construction and reports back on destruction; in between, modified state, field
 * errors and status texts are passed up. Attaching opens the edit, and applying or reverting works
 * on the snapshots it left. Both the container and the data object may be null, and each use
 * checks for that.
 */
#include "forms/editors/Editor.h"

#include "core/data/DataContainer.h"
#include "forms/editors/Container.h"
#include "platform/window/View.h"

namespace {
constexpr UINT kDefaultPrompt = 1713;
} // namespace

Editor::Editor(UINT templateId, CContainer* container, CDataContainer* data, const RECT& rect)
    : CMMFormView(container, templateId, rect), m_container(container), m_data(data),
      m_defaultPrompt(kDefaultPrompt) {
    EnsureTabStopFields();
    if (m_container)
        m_container->AddPage(this);
}

Editor::~Editor() {
    // The container closes the nested frames that edit on this page's behalf before it goes.
    if (m_container)
        m_container->OnPageDestroyed(this);
}

void Editor::AttachDataObject() {
    if (m_data)
        m_data->PushSnapshot();
}

void Editor::CommitData() {
    if (m_data)
        m_data->ClearSnapshots();
}

bool Editor::HasDataChanges() {
    return m_data && m_data->HasSnapshot();
}

// Without a snapshot nothing is restored, but the fields are still refreshed, which drops what
// they showed in favour of the object's values.
void Editor::RevertData() {
    if (HasDataChanges())
        m_data->RestoreSnapshot();
    RefreshAll();
}

void Editor::SetScrollExtent(const SIZE& size) {
    m_scrollExtent = size;
    if (GetSafeHwnd())
        SetScrollSizes(MM_TEXT, size);
}

// The commit comes first, so whoever handles the closing event finds no snapshot pending.
void Editor::Apply() {
    CommitData();
    Fire(this, FRAME_EVENT_KIND, FRAME_EVENT_CLOSING);
}

void Editor::SetModified(bool modified) {
    CMMFormView::SetModified(modified);
    if (m_container)
        m_container->OnPageStateChanged(this);
}

void Editor::ShowStatusText(const CStr& text) {
    if (!m_container)
        return;
    // An empty text normally clears the line; while a field is in error the default prompt takes
    // its place.
    if (text.IsEmpty() && HasErrors()) {
        m_container->SetStatusText(m_defaultPrompt);
        return;
    }
    m_container->SetStatusText(text);
}

void Editor::OnFieldError(CMMField* /*field*/) {
    if (m_container)
        m_container->OnPageError(this);
}

void Editor::OnFieldErrorCleared(CMMField* /*field*/) {
    if (m_container)
        m_container->OnPageStateChanged(this);
}

void RefreshFormWindow(CMMBaseView* form) {
    if (!form)
        return;
    auto* page = dynamic_cast<Editor*>(form);
    if (CContainer* container = page ? page->GetContainer() : nullptr)
        container->RefreshAll();
    else
        form->RefreshAll();
}
