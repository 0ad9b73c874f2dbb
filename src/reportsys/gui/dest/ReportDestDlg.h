#pragma once
// The small dialogs that edit report destinations on their own:
// - CReportDestDlg on one destination, either with the report switch (template 1262) or with the
//   file name (template 1264; the no-name flag for several source files leaves the name empty);
// - CReportDestDlg on a report and an export destination together, each with its switch
//   (template 1253);
// - CExportDestDlg on one export destination with its file name (template 1266).
// The sub-editors write into the destinations as the user edits; Cancel puts every edited
// destination back exactly as it was when the dialog was built. OK is refused while a field shows
// an error (a missing folder, a wildcard in a single file's name). Run them with DoModal.
#include "forms/views/MMFormDialog.h"
#include "reportsys/output/ReportDest.h"

class CReportDestSubEditor;
class CExportDestSubEditor;
template <class T> class CMMComboBoxTypedField;

enum EReportDestTemplate : UINT {
    IDD_REPORT_DEST_TWO = 1253,
    IDD_REPORT_DEST_SWITCH = 1262,
    IDD_REPORT_DEST_FILE = 1264,
    IDD_EXPORT_DEST_FILE = 1266,
};

class CReportDestDlg : public CMMFormDialog {
public:
    // destination must outlive the dialog.
    CReportDestDlg(CWnd* parent, CReportDest* destination, bool switchForm, bool noName);
    CReportDestDlg(CWnd* parent, CReportDest* reportDestination, CReportDest* exportDestination);
    ~CReportDestDlg() override;

    // The export sub-editor's selection list (two-destination form), or null; the holder adds
    // its entries before the dialog runs.
    virtual CMMComboBoxTypedField<unsigned short>* GetSelectionField() const;
    CReportDestSubEditor* GetReportSubEditor() const { return m_reportEditor; }
    CExportDestSubEditor* GetExportSubEditor() const { return m_exportEditor; }

    bool AttachFields() override;
    bool CanCloseWithOK() override;
    void OnCancel() override;
    // Puts every edited destination back as it was when the dialog was built.
    virtual void RestoreOnCancel();

protected:
    // For CExportDestDlg: the export sub-editor alone.
    CReportDestDlg(CWnd* parent, UINT templateId, CReportDest* exportDestination);

    CReportDest* m_dest = nullptr;
    CReportDest* m_second = nullptr;
    CReportDest m_destCopy;
    CReportDest m_secondCopy;
    CReportDestSubEditor* m_reportEditor = nullptr;
    CExportDestSubEditor* m_exportEditor = nullptr;
};

class CExportDestDlg : public CReportDestDlg {
public:
    CExportDestDlg(CWnd* parent, CReportDest* destination, bool noName);

    CMMComboBoxTypedField<unsigned short>* GetSelectionField() const override;
    void RestoreOnCancel() override;
};
