#pragma once
// The report-options page of a service test's window, also the window of a stand-alone "*.SRO"
// file: the options' name and the section list, importing the options, adding the sections of
// another file and saving the options as a file of their own.
#include "service/editors/ScrTestPageEditor.h"

class CContainer;
class CScrReportOpt;
class CScrRptListSubEdit;
struct zEvent;

class CScrReportOptEditor : public CScrTestPageEditor {
public:
    static constexpr UINT kTemplate = 1124;
    static constexpr int kName = 1512;
    static constexpr int kAddSectionsButton = 1662;
    static constexpr UINT kImportTitle = 2086;
    static constexpr UINT kAddSectionsTitle = 2083;
    static constexpr UINT kSaveAsTitle = 2089;

    CScrReportOptEditor(CScrReportOpt* options, CContainer* container);

    void RefreshAll() override;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;

    CScrRptListSubEdit* GetSections() const { return m_sections; }

    bool OnImport() override;
    bool OnAddSections();
    bool OnSaveAs() override;

private:
    INT OnAddSectionsClicked(zEvent* event);

    CScrReportOpt* m_options;
    CScrRptListSubEdit* m_sections = nullptr;
    unsigned short m_status = 0;
};

// The page in the window; false when the template is missing.
bool CreateScrReportOptEditor(CScrReportOpt& options, CContainer* container);
