/*
 * Shows and edits the penetrometer of one row: a file combo and an assembly mass, both tied to
 * properties that belong to the sample. SetPenProp points the row at a sample's properties and
 * ShowPenProp fills the controls from them. A choice in the combo travels through its callback to
 * OnFileChosen, which commits the form, reads the file into the properties and refreshes the view.
 * The properties are held by weak pointer, so each use locks them and copes with their being gone.
 */
#include "runs/select/LPPenPropSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMFormView.h"
#include "platform/window/Wnd.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <functional>

namespace {

// The penetrometer combo, telling its row when the operator chose a file.
class CPenFileCombo : public CFileSelectComboField {
public:
    CPenFileCombo(int controlId, CFileSelectorInfo* selector, CStr* text, const CStr& mask,
                  std::function<bool(const CFileSpec&)> chosen, std::function<void()> noFile)
        : CFileSelectComboField(controlId, selector, text, mask, true, CStr()), m_chosen(std::move(chosen)),
          m_noFile(std::move(noFile)) {
        BindDisplayName();
    }

    // The base class handles the change first. If that fails or yields no file, the row is shown
    // again as it was and the base result is returned; otherwise the result tells whether the row
    // accepted the file.
    bool OnSelectionChanged() override {
        const bool result = CFileSelectComboField::OnSelectionChanged();
        CFileSpec file;
        if (!result || !GetSelectedFile(file, false)) {
            if (m_noFile)
                m_noFile();
            return result;
        }
        return m_chosen && m_chosen(file);
    }

    // A fill would show the folder's first file chosen when the sample's penetrometer has no
    // name, although the sample does not hold it: the row shows no file, so that a click on the
    // first one is a choice the row hears of.
    void FillFiles() override {
        // Only the list's selection is cleared, and only after the base fill, which would
        // otherwise set it again.
        CFileSelectComboField::FillFiles();
        if (m_boundName && m_boundName->IsEmpty() && GetControl())
            SelectIndex(-1, true);
    }

private:
    std::function<bool(const CFileSpec&)> m_chosen;
    std::function<void()> m_noFile;
};

// Null when the program has no file subsystem.
CFileSelectorInfo* PenetrometerSelector() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(CLPPenPropSubEditor::kPenetrometerSelector) : nullptr;
}

bool HasControl(CMMFormView* view, int id) {
    return view && view->GetSafeHwnd() && view->GetDlgItem(id) != nullptr;
}

} // namespace

CLPPenPropSubEditor::CLPPenPropSubEditor(CMMFormView* view, int comboId, int staticId1, int staticId2,
                                         int valueId, int labelId, int unitsId)
    : CSubEditor(view), m_view(view) {
    if (HasControl(view, comboId)) {
        const FileDescriptor& descriptor = FindFileDescriptorByKind(kPenetrometerKind);
        // Both callbacks capture this, so the combo must not report a choice after the sub-editor
        // is destroyed.
        auto* combo = new CPenFileCombo(
            comboId, PenetrometerSelector(), &m_penText, descriptor.mask,
            [this](const CFileSpec& file) { return OnFileChosen(file); }, [this] { ShowPenProp(m_penText); });
        if (AddField(combo)) {
            m_combo = combo;
            view->AddModeField(combo, kComboModeMask);
        }
    }
    for (int id : {staticId1, staticId2}) {
        if (HasControl(view, id))
            AddField(new CMMStaticField(id));
    }
    // The field edits m_assemblyMass, a copy; the sample sees a change only through Commit.
    if (HasControl(view, valueId)) {
        auto* mass = new CMMNumericEditField<double>(valueId, &m_assemblyMass, labelId, unitsId);
        if (AddField(mass))
            m_massField = mass;
    }
}

CLPPenPropSubEditor::~CLPPenPropSubEditor() = default;

// Passing an empty pointer clears the row: the name becomes empty and the mass falls back to its
// default.
void CLPPenPropSubEditor::SetPenProp(std::weak_ptr<CT2PenetrometerProp> properties) {
    m_properties = std::move(properties);
    const std::shared_ptr<CT2PenetrometerProp> shown = m_properties.lock();
    ShowPenProp(shown ? shown->GetText() : CStr());
}

// Only the name comes from the argument; the mass is read from the properties. Members are set
// before the controls are refilled from them. The no-file callback passes m_penText itself, so
// text may refer to the member being assigned.
void CLPPenPropSubEditor::ShowPenProp(const CStr& text) {
    m_penText = text;
    const std::shared_ptr<CT2PenetrometerProp> shown = m_properties.lock();
    m_assemblyMass.SetValue(shown ? shown->m_assemblyMass.GetValue()
                                  : m_assemblyMass.GetFormatter().GetDefault());
    if (m_combo)
        m_combo->SetNameAndRefill(m_penText);
    if (m_massField)
        m_massField->Refresh();
}

// The field's text goes into the member even when the properties are gone; the last step is then
// skipped.
void CLPPenPropSubEditor::Commit() {
    const std::shared_ptr<CT2PenetrometerProp> shown = m_properties.lock();
    if (m_massField)
        m_massField->CommitChange();
    if (shown)
        shown->m_assemblyMass.SetValue(m_assemblyMass.GetValue());
}

void CLPPenPropSubEditor::EnableAll() {
    if (m_combo)
        m_combo->Enable(true);
    if (m_massField)
        m_massField->Enable(true);
}

void CLPPenPropSubEditor::DisableAll() {
    if (m_combo)
        m_combo->Disable();
    if (m_massField)
        m_massField->Disable();
}

bool CLPPenPropSubEditor::OnFileChosen(const CFileSpec& file) {
    // This shared pointer keeps the properties alive through the commit, the read and the refresh,
    // even if the refresh points the row at other ones.
    const std::shared_ptr<CT2PenetrometerProp> shown = m_properties.lock();
    if (!shown) {
        ShowPenProp(CStr());
        return false;
    }
    // What the operator typed in the form goes into the samples before the file replaces the
    // penetrometer.
    if (auto* form = dynamic_cast<CSelectStateView*>(m_view))
        form->Commit();
    // Read into a copy: a failed read leaves the sample's penetrometer exactly as it was and
    // shows the file's error.
    if (!LoadSubsetFromFile(*shown, file)) {
        // Puts the combo back to the penetrometer the sample still holds, since the operator's
        // choice has already changed the selection.
        ShowPenProp(shown->GetText());
        return false;
    }
    // Reached only after a successful read, so a file that fails does not mark the form modified.
    if (m_view) {
        m_view->RefreshAll();
        m_view->SetModified(true);
    }
    // Shows the name now held by the properties, which need not match the file's name. This
    // refills the combo from within its own selection handler, after the base handler has
    // finished.
    ShowPenProp(shown->GetText());
    return true;
}
