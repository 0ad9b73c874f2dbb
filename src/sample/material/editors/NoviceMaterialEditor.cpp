#include "sample/material/editors/NoviceMaterialEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/material/editors/MaterialEditor.h"
#include "sample/measured/editors/PartFileCombo.h"

CNoviceMaterialEditor::CNoviceMaterialEditor(CMMBaseView* owner, CT2MaterialProp* properties, int comboId)
    : CSubEditor(owner), m_properties(properties), m_comboId(comboId) {
    if (!owner || !properties)
        return;
    AddField(new CPartFileCombo(
        m_comboId, kPartFilesSelector, CStr(u"*.MTP"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    auto* edit = new CMMButtonField(kEditButton);
    if (AddField(edit))
        edit->Subscribe(this, &CNoviceMaterialEditor::OnEditClicked, FIELD_EVENT_CLICK, kEditButton,
                        kEditButton);
    owner->AttachFields();
    for (CMMField* field : GetFields()) {
        if (!field->GetControl())
            continue;
        const BYTE saved = field->firing;
        field->firing = 0;
        field->Refresh();
        field->firing = saved;
    }
}

CNoviceMaterialEditor::~CNoviceMaterialEditor() {
    ForgetFullEditor();
}

void CNoviceMaterialEditor::Refresh() {
    CSubEditor::Refresh();
    // Whatever the owner enabled meanwhile: the full editor still edits these properties.
    if (!m_fullFrame)
        return;
    if (CMMField* combo = FindField(m_comboId); combo && combo->GetControl())
        combo->Enable(false);
}

bool CNoviceMaterialEditor::LoadFromFile(const CFileSpec& spec) {
    if (!m_properties || !LoadSubsetFromFile(*m_properties, spec))
        return false;
    CMMBaseView* owner = GetOwner();
    RefreshFormWindow(owner);
    if (owner)
        owner->SetModified(true);
    return true;
}

void CNoviceMaterialEditor::OpenFullEditor() {
    auto* page = dynamic_cast<Editor*>(GetOwner());
    CContainer* container = page ? page->GetContainer() : nullptr;
    if (!container || !m_properties)
        return;
    if (m_fullFrame) {
        container->ShowChildContainer(static_cast<int>(CMaterialEditor::kTemplate));
        return;
    }
    if (!MeasureDialogTemplate(CMaterialEditor::kTemplate).ok)
        return;
    const int index = container->AddChildContainer(page, nullptr);
    CContainer* frame = container->GetChildContainer(index);
    if (!frame)
        return;
    if (CMMField* combo = FindField(m_comboId); combo && combo->GetControl())
        combo->Enable(false);
    m_fullFrame = frame;
    m_fullEditor = new CMaterialEditor(CMaterialEditor::kTemplate, m_properties, frame);
    frame->Subscribe(this, &CNoviceMaterialEditor::OnFullEditorGone, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED,
                     FRAME_EVENT_DESTROYED);
    container->ActivateChildContainer(index);
    if (IContainerShell* shell = GetContainerShell())
        shell->RegisterDocumentWindow(frame);
}

void CNoviceMaterialEditor::ForgetFullEditor() {
    if (!m_fullFrame)
        return;
    m_fullFrame->Unsubscribe(this, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED);
    if (IContainerShell* shell = GetContainerShell())
        shell->UnregisterDocumentWindow(m_fullFrame);
    m_fullFrame = nullptr;
    m_fullEditor = nullptr;
}

INT CNoviceMaterialEditor::OnEditClicked(zEvent* /*event*/) {
    OpenFullEditor();
    return 1;
}

INT CNoviceMaterialEditor::OnFullEditorGone(zEvent* /*event*/) {
    ForgetFullEditor();
    CMMField* combo = FindField(m_comboId);
    if (!combo || !combo->GetControl())
        return 0;
    // The combo names the material the full editor left.
    const BYTE saved = combo->firing;
    combo->firing = 0;
    combo->Refresh();
    combo->firing = saved;
    auto* page = dynamic_cast<Editor*>(GetOwner());
    combo->Enable(!(page && IsInReadOnlyWindow(*page)));
    return 0;
}
