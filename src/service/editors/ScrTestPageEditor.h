#pragma once
// What the pages of a service test's window that read their settings from another file and save
// them as a file of their own share (the basic view, the conditions and the report options): the
// import and save-as buttons, each doing what the page does for it.
#include "forms/editors/MMIEditor.h"

struct zEvent;

class CScrTestPageEditor : public CMMIEditor {
public:
    static constexpr int kImportButton = 1661;
    static constexpr int kSaveAsButton = 1663;

    // The settings read from a file the operator chooses; false when nothing was read.
    virtual bool OnImport() = 0;
    // The settings written to a file the operator chooses; false when nothing was written.
    virtual bool OnSaveAs() = 0;

protected:
    using CMMIEditor::CMMIEditor;

    // The import button, usable in the page's modes of the mask.
    void AddImportButton(WORD modeMask);
    void AddSaveAsButton();

private:
    INT OnImportClicked(zEvent* event);
    INT OnSaveAsClicked(zEvent* event);
};
