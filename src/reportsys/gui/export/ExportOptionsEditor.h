#pragma once
// The export-options dialog: which sections of each document a batch export writes (check boxes
// 120 to 125) and where the reports go (the destination's report sub-editor without a name
// field: one output per file, each named after its source).
#include "core/data/ExportOptions.h"
#include "core/text/Str.h"
#include "forms/views/MessageFormDlg.h"

#include <array>
#include <memory>

class CMMCheckField;
class CReportDest;
class CReportDestSubEditor;

enum EExportOptionsControl : int {
    IDC_EXPORT_SETTINGS = 120,
    IDC_EXPORT_SETTINGS_DETAIL = 121,
    IDC_EXPORT_POINT_TABLE = 122,
    IDC_EXPORT_RAW_TABLE = 123,
    IDC_EXPORT_LOG = 124,
    IDC_EXPORT_CAPTIONS = 125,
};

// The template the export commands use.
constexpr UINT IDD_EXPORT_OPTIONS = 1128;

class CExportOptionsEditor : public CMessageFormDlg {
public:
    // Without sampleFlag the sample-only boxes (settings, point table, raw table, log) are
    // disabled; with conditionsFlag the settings detail follows the settings box, without it it is
    // disabled. The options take the boxes' values when OK is accepted; the destination is edited
    // as the user goes. Both must outlive the dialog.
    CExportOptionsEditor(CWnd* parent, CReportDest* destination, CExportOptions* options, bool sampleFlag,
                         bool conditionsFlag, UINT templateId = IDD_EXPORT_OPTIONS);
    ~CExportOptionsEditor() override;

    CReportDestSubEditor* GetDestinationEditor() const { return m_destinationEditor; }

    bool AttachFields() override;
    bool CanCloseWithOK() override;
    // The boxes' values into the options.
    void StoreOptions();

private:
    // The boxes in the order of their controls 120 to 125.
    static constexpr int kBoxes = 6;

    CMMCheckField* Box(int controlId) const { return m_boxes[static_cast<std::size_t>(controlId - 120)]; }
    void ApplyEnableRules();

    CExportOptions* m_options;
    bool m_sampleFlag;
    bool m_conditionsFlag;
    std::array<short, kBoxes> m_values{};
    std::array<CMMCheckField*, kBoxes> m_boxes{};
    CReportDestSubEditor* m_destinationEditor = nullptr;
};

// Loads the options and the destination from the INI file (the start options instead when
// methodFlag is clear), runs the dialog on the main window (caption, when not empty, as its
// title), and on OK stores them when methodFlag is set. True when the user confirmed. The
// destination may carry the edits of a cancelled dialog; nothing is stored then.
bool RunExportOptionsDialog(CReportDest& destination, CExportOptions& options, bool methodFlag,
                            bool sampleFlag, bool conditionsFlag, UINT templateId, const CStr& caption);
