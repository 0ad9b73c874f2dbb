#include "sample/measured/editors/PartFileCombo.h"

#include "core/catalogue/FileSubsystem.h"

namespace {

CFileSelectorInfo* Selector(int selector) {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(selector) : nullptr;
}

} // namespace

CPartFileCombo::CPartFileCombo(int controlId, int selector, const CStr& mask,
                               std::function<CStr()> currentName, std::function<bool(const CFileSpec&)> load)
    : CFileSelectComboField(controlId, Selector(selector), &m_shown, mask, true, CStr()),
      m_currentName(std::move(currentName)), m_load(std::move(load)) {
    // The combo shows the part's name, not a path: the part lives inside the sample's file.
    BindDisplayName();
}

void CPartFileCombo::Refresh() {
    SetNameAndRefill(m_currentName ? m_currentName() : CStr());
}

bool CPartFileCombo::OnSelectionChanged() {
    const bool chosen = CFileSelectComboField::OnSelectionChanged();
    CFileSpec file;
    const bool loaded = chosen && GetSelectedFile(file, false) && m_load && m_load(file);
    // Loaded or not, the combo names what the part holds now.
    Refresh();
    return loaded;
}
