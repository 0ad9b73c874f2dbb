#include "sample/measured/editors/NovicePenPropSubEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/PartFileCombo.h"
#include "sample/measured/editors/PenPropEditor.h"
#include <boost/format.hpp>

namespace {

constexpr int kDefaultMassLabel = 107;
constexpr int kDefaultMassUnit = 108;
constexpr UINT kIdsCorrectionFormat = 19100;

} // namespace

CNovicePenPropSubEditor::CNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host, int comboId,
                                                 int massId)
    : CSubEditor(host), m_properties(properties), m_host(host), m_comboId(comboId),
      m_massId(massId != 0 ? massId : kDefaultMass) {
    AddField(new CPartFileCombo(
        m_comboId, kPartFilesSelector, CStr(u"*.PEN"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    // The host's own mass control has its labels on the host; the full editor's 106 has its own.
    const bool ownLabels = massId == 0;
    AddField(new CMMNumericEditField<double>(m_massId, &m_properties->m_assemblyMass,
                                             ownLabels ? kDefaultMassLabel : 0,
                                             ownLabels ? kDefaultMassUnit : 0));
    auto* edit = new CMMButtonField(kEditButton);
    if (AddField(edit))
        edit->Subscribe(this, &CNovicePenPropSubEditor::OnEditClicked, FIELD_EVENT_CLICK, kEditButton,
                        kEditButton);
    AddField(new CMMStaticField(kCorrectionText));
}

CNovicePenPropSubEditor::~CNovicePenPropSubEditor() = default;

CPenPropEditor* CNovicePenPropSubEditor::GetFullEditor() const {
    return static_cast<CPenPropEditor*>(m_full.GetEditor());
}

void CNovicePenPropSubEditor::Refresh() {
    CSubEditor::Refresh();
    ShowCorrectionText();
    // Whatever the host enabled meanwhile: the full editor still edits these properties.
    if (m_full.IsOpen())
        EnableOwnFields(false);
}

void CNovicePenPropSubEditor::ShowCorrectionText() {
    CMMField* text = FindField(kCorrectionText);
    if (!text || !text->GetControl())
        return;
    const CStr shown(FormatFromResource(kIdsCorrectionFormat) %
                     CorrectionTypeText(m_properties->m_correctionType));
    text->GetControl()->SetWindowText(shown.Value());
}

bool CNovicePenPropSubEditor::LoadFromFile(const CFileSpec& spec) {
    if (!LoadSubsetFromFile(*m_properties, spec))
        return false;
    RefreshFormWindow(m_host);
    ShowCorrectionText();
    m_host->SetModified(true);
    return true;
}

void CNovicePenPropSubEditor::OpenFullEditor() {
    const auto make = [this](CContainer* frame) -> Editor* {
        EnableOwnFields(false);
        return new CPenPropEditor(CPenPropEditor::kTemplate, m_properties, frame);
    };
    m_full.Open(m_host, CPenPropEditor::kTemplate, make, [this] { OnFullEditorGone(); });
}

void CNovicePenPropSubEditor::EnableOwnFields(bool enable) {
    const bool readOnly = IsInReadOnlyWindow(*m_host);
    for (int id : {m_comboId, m_massId, int(kEditButton)}) {
        CMMField* field = FindField(id);
        if (!field || !field->GetControl())
            continue;
        // The button stays usable: it brings the open editor forward.
        const bool on = id == kEditButton ? !readOnly : enable && !readOnly;
        field->Enable(on);
    }
}

INT CNovicePenPropSubEditor::OnEditClicked(zEvent* /*event*/) {
    OpenFullEditor();
    return 1;
}

void CNovicePenPropSubEditor::OnFullEditorGone() {
    // What the full editor changed shows here again.
    for (CMMField* field : GetFields())
        if (field->GetControl()) {
            const BYTE saved = field->firing;
            field->firing = 0;
            field->Refresh();
            field->firing = saved;
        }
    ShowCorrectionText();
    EnableOwnFields(true);
    KeepReadOnly(*m_host);
}

CNovicePenPropSubEditor* CreateNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host,
                                                      int comboId, int massId) {
    if (!properties || !host)
        return nullptr;
    auto* sub = new CNovicePenPropSubEditor(properties, host, comboId, massId);
    host->AttachFields();
    for (CMMField* field : sub->GetFields())
        if (field->GetControl()) {
            const BYTE saved = field->firing;
            field->firing = 0;
            field->Refresh();
            field->firing = saved;
        }
    sub->Refresh();
    return sub;
}
