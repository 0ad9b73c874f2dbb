/*
 * Puts the subsystem's default method ahead of the files the base combo adds, and remembers the
 * bound text before each pick so that a caller can go back to it.
 */
#include "forms/files/MethodCombo.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/CoordSubset.h"

namespace {

// The methods' record ("param", "*.MTH"): where Save As and the method wizard put method files.
constexpr int kMethodSelectorKind = 2;
constexpr UINT kDefaultMethodTextId = 1833;

// Null without a file subsystem; the base constructor receives that null as its file type.
CFileSelectorInfo* MethodFileType() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(kMethodSelectorKind) : nullptr;
}

} // namespace

CMethodCombo::CMethodCombo(int controlId, CStr* boundName, WORD defaultObjectType, const CStr& requiredKind)
    : CFileSelectComboField(controlId, MethodFileType(), boundName, CStr(u"*.MTH"), true, requiredKind),
      m_defaultObjectType(defaultObjectType) {}

void CMethodCombo::FillFiles() {
    CFileSubsystem* files = GetFileSubsystem();
    CCoordSubset* defaultObject = files ? files->GetDefaultObject(m_defaultObjectType) : nullptr;
    // Added before the base class fills in its files, which keeps the default first.
    if (defaultObject)
        AddFile(defaultObject->GetFileSpec(), CStr(kDefaultMethodTextId), false);
    CFileSelectComboField::FillFiles();
}

bool CMethodCombo::OnSelectionChanged() {
    // Must be saved before the base handler runs, as that handles the new pick.
    m_textBeforeChoice = m_boundName ? *m_boundName : CStr();
    return CFileSelectComboField::OnSelectionChanged();
}
