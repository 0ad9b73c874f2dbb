// What the import and save-as pages of a service test's window share.

#include "service/editors/ScrTestPageEditor.h"

#include "forms/fields/MMButtonField.h"

// Mode mask and click handler are attached only once AddField has accepted the button; otherwise
// the page simply has no import.
void CScrTestPageEditor::AddImportButton(WORD modeMask) {
    auto* import = new CMMButtonField(kImportButton);
    if (!AddField(import))
        return;
    AddModeField(import, modeMask);
    import->Subscribe(this, &CScrTestPageEditor::OnImportClicked, FIELD_EVENT_CLICK, kImportButton,
                      kImportButton);
}

// Takes no mode mask, unlike the import button, so no mode restriction is set here.
void CScrTestPageEditor::AddSaveAsButton() {
    if (auto* saveAs = new CMMButtonField(kSaveAsButton); AddField(saveAs))
        saveAs->Subscribe(this, &CScrTestPageEditor::OnSaveAsClicked, FIELD_EVENT_CLICK, kSaveAsButton,
                          kSaveAsButton);
}

// Calls the derived page's OnImport and drops its result.
INT CScrTestPageEditor::OnImportClicked(zEvent* /*event*/) {
    OnImport();
    return 1;
}

INT CScrTestPageEditor::OnSaveAsClicked(zEvent* /*event*/) {
    OnSaveAs();
    return 1;
}
