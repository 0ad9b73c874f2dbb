#pragma once
// The page of the report header: the operator's header text and the logo picture with its size on
// the page, each switched on by its check box. Opened from the report-options page (538).
#include "forms/editors/MMIEditor.h"

class CContainer;
class CT2ReportParams;
class CReportOptsEditor;
struct zEvent;

class CReportHeaderOptionsEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19089;

    CReportHeaderOptionsEditor(CT2ReportParams* params, CReportOptsEditor* owner, UINT templateId,
                               CContainer* container);
    ~CReportHeaderOptionsEditor() override;

    void RefreshAll() override;
    // The text and logo fields follow their check boxes; nothing is enabled in a read-only window.
    void UpdateEnables();
    // Runs the picture chooser (button 125); a chosen file's path becomes the logo file.
    void BrowseForLogo();

private:
    INT OnCheckClicked(zEvent* event);
    INT OnBrowseClicked(zEvent* event);

    CT2ReportParams* m_params;
};
