/*
 * Reapplies the read-only state to a page field by field when its container reports it; a page
 * without a container counts as editable.
 */
#include "sample/conditions/editors/ReadOnlyPage.h"

#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/lists/MMGridField.h"

bool IsInReadOnlyWindow(const Editor& page) {
    const CContainer* container = page.GetContainer();
    return container && container->IsReadOnly();
}

void KeepReadOnly(Editor& page) {
    if (!IsInReadOnlyWindow(page))
        return;
    for (int i = 0; i < page.GetFieldCount(); ++i) {
        CMMField* field = page.GetFieldAt(i);
        // A grid without a window is only disabled.
        if (auto* grid = dynamic_cast<CMMGridField*>(field); grid && grid->GetSafeHwnd())
            grid->SetEditable(FALSE);
        field->Disable();
    }
}
