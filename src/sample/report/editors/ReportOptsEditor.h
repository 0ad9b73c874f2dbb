#pragma once
// The page on which the operator chooses what a sample's report holds: the report items ticked in
// a check list (2233), the options of the highlighted item (2234), another report-options file to
// load (combo 139), and the pages of the header and of the intrusion report (538, 539). The list
// follows the cumulative unit the operator chooses, since the items' titles name it.
//
// A run that holds the file disables the combo (mode mask 54); in a read-only window nothing is
// ever enabled.
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

class CContainer;
class CMMCheckListBoxField;
class CT2ReportOptions;
class IReportListItem;
struct zEvent;

class CReportOptsEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    static constexpr UINT kTemplate = 19018;
    // What the editor asks the holders of its file: their status, which is the editor's mode.
    static constexpr DWORD kStatusQuery = 4;

    // Opens the intrusion report's page for the options (button 539); false when the list has no
    // graph item at position 2. The report items install it; without it 539 opens nothing.
    using IntrusionPageOpener = bool (*)(CReportOptsEditor& editor, CContainer& container);
    static IntrusionPageOpener SetIntrusionPageOpener(IntrusionPageOpener opener);

    CReportOptsEditor(UINT templateId, CT2ReportOptions* options, CContainer* container);
    ~CReportOptsEditor() override;

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;

    // Refills the check list from the report list, keeping the highlighted item and the scroll.
    void FillReportList();
    // Reads the options from another file (combo 139); a read that fails leaves them as they were.
    bool LoadFromFile(const CFileSpec& spec);
    // The options are going: the editor keeps working on nothing.
    void DetachOptions() { m_options = nullptr; }

    CT2ReportOptions* GetOptions() const { return m_options; }
    CMMCheckListBoxField* GetReportListField() const { return m_list; }
    WORD GetMode() const { return m_mode; }

private:
    void CreateFields();
    void AskMode();
    void UpdateEnables();
    IReportListItem* SelectedItem() const;
    void EditSelectedItem();
    void OpenHeaderPage();

    INT OnHeaderClicked(zEvent* event);
    INT OnIntrusionClicked(zEvent* event);
    INT OnEditItemClicked(zEvent* event);
    INT OnCheckChanged(zEvent* event);
    INT OnSelectionChanged(zEvent* event);
    INT OnDoubleClicked(zEvent* event);

    CT2ReportOptions* m_options;
    CMMCheckListBoxField* m_list = nullptr;
    CStr m_fileName;
    WORD m_mode = 0;
};
