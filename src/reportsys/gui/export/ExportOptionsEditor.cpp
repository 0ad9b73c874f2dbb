#include "reportsys/gui/export/ExportOptionsEditor.h"

#include "app/MainFrameBase.h"
#include "forms/fields/MMCheckField.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/export/ExportOptionsStore.h"
#include "reportsys/output/ReportDest.h"

namespace {

// The option each box edits, in the order of the boxes 120 to 125.
BYTE CExportOptions::*const kBoxOptions[] = {
    &CExportOptions::settings,   &CExportOptions::settingsDetail,
    &CExportOptions::pointTable, &CExportOptions::rawTable,
    &CExportOptions::log,        &CExportOptions::captions,
};

} // namespace

CExportOptionsEditor::CExportOptionsEditor(CWnd* parent, CReportDest* destination, CExportOptions* options,
                                           bool sampleFlag, bool conditionsFlag, UINT templateId)
    : CMessageFormDlg(parent, templateId), m_options(options), m_sampleFlag(sampleFlag),
      m_conditionsFlag(conditionsFlag) {
    for (int i = 0; i < kBoxes; ++i) {
        const auto index = static_cast<std::size_t>(i);
        m_values[index] = (m_options && m_options->*kBoxOptions[i]) ? 1 : 0;
        m_boxes[index] = new CMMCheckField(IDC_EXPORT_SETTINGS + i, &m_values[index]);
        AddField(m_boxes[index]);
    }
    if (m_conditionsFlag)
        Box(IDC_EXPORT_SETTINGS)->EnableWhenChecked(Box(IDC_EXPORT_SETTINGS_DETAIL), false);
    if (destination)
        m_destinationEditor = destination->CreateSubEditor(this);
}

CExportOptionsEditor::~CExportOptionsEditor() = default;

void CExportOptionsEditor::ApplyEnableRules() {
    if (!m_sampleFlag) {
        for (const int id :
             {IDC_EXPORT_SETTINGS, IDC_EXPORT_POINT_TABLE, IDC_EXPORT_RAW_TABLE, IDC_EXPORT_LOG})
            Box(id)->Disable();
    }
    if (!m_conditionsFlag)
        Box(IDC_EXPORT_SETTINGS_DETAIL)->Disable();
    else
        Box(IDC_EXPORT_SETTINGS_DETAIL)->Enable(Box(IDC_EXPORT_SETTINGS)->IsChecked());
    Box(IDC_EXPORT_CAPTIONS)->Enable(true);
}

bool CExportOptionsEditor::AttachFields() {
    const bool result = CMessageFormDlg::AttachFields();
    if (m_destinationEditor)
        m_destinationEditor->Refresh();
    ApplyEnableRules();
    return result;
}

bool CExportOptionsEditor::CanCloseWithOK() {
    if (m_destinationEditor && m_destinationEditor->HasAnyError())
        return false;
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    StoreOptions();
    return true;
}

void CExportOptionsEditor::StoreOptions() {
    if (!m_options)
        return;
    for (int i = 0; i < kBoxes; ++i)
        m_options->*kBoxOptions[i] = m_values[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
}

bool RunExportOptionsDialog(CReportDest& destination, CExportOptions& options, bool methodFlag,
                            bool sampleFlag, bool conditionsFlag, UINT templateId, const CStr& caption) {
    LoadExportOptions(options, destination);
    if (!methodFlag)
        options = CExportOptions::StartOptions(conditionsFlag);
    auto editor = std::make_unique<CExportOptionsEditor>(CMainFrameBase::GetMainFrame(), &destination,
                                                         &options, sampleFlag, conditionsFlag, templateId);
    if (!caption.IsEmpty())
        editor->SetTitle(caption);
    if (!editor->RunModal())
        return false;
    editor->StoreOptions();
    if (methodFlag)
        SaveExportOptions(options, destination);
    return true;
}
