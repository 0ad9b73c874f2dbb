#pragma once
// The report parameters' three buttons on the report-options page: the overlay sample files
// (103), the reference-file table (101) and the spec-limit file table (102).
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

class CT2ReportParams;
class Hub;
class CFileSpec;
struct zEvent;

class CReptParmsSubEditor : public CSubEditor {
public:
    static constexpr int kReferenceButton = 101;
    static constexpr int kSpecButton = 102;
    static constexpr int kOverlayButton = 103;

    // fileTypeKey is the file type of the edited document's root file. The owner must be a
    // document editor (its container holds the table pages).
    CReptParmsSubEditor(CMMBaseView* view, CT2ReportParams* params, int fileTypeKey);

    // True when the user confirmed a new overlay list.
    bool ChooseOverlays();
    bool OpenReferenceTable();
    bool OpenSpecTable();

private:
    INT OnReference(zEvent* event);
    INT OnSpec(zEvent* event);
    INT OnOverlay(zEvent* event);

    CT2ReportParams* m_params;
    int m_fileTypeKey;
};
