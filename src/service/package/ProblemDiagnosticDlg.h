#pragma once
// The problem-diagnostic dialog of a unit (template 1340): the operator's five stored texts, the
// problem description and the files to send, and the button that writes the package for support
// (as often as wanted while the dialog is open, each time with the texts and files as they are).
#include "core/storage/FileSpec.h"
#include "forms/views/MMFormDialog.h"
#include "service/package/ProblemDiagnosticPackage.h"

#include <array>
#include <memory>
#include <vector>

class CInstLog;
class CInstrumentSystemBase;
class CMMButtonField;
class CMMListBoxField;
class CMMTextEditField;
class CProblemDiagnosticData;
struct zEvent;

class CProblemDiagnosticDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1340;
    // The five stored texts in their stored order, then the description.
    static constexpr std::array<int, 5> kTextIds = {2500, 2503, 2501, 2502, 2506};
    static constexpr int ID_DESCRIPTION = 2508;
    static constexpr int ID_FILES = 2505;
    static constexpr int ID_ADD_FILES = 2510;
    static constexpr int ID_REMOVE = 2507;
    static constexpr int ID_REMOVE_ALL = 2509;
    static constexpr int ID_CREATE = 2504;

    CProblemDiagnosticDlg(CWnd* parent, CProblemDiagnosticData& data, CInstrumentSystemBase& unit,
                          std::shared_ptr<CInstLog> log);

    BOOL OnInitDialog() override;

    // Chosen files go in at the selected row (at the end without one), so several chosen at once
    // end up in the reverse of the selector's order.
    void OnAddFiles();
    void OnRemove();
    void OnRemoveAll();
    // Asks for the archive and writes it; what could not be packed is shown in one message.
    void OnCreatePackage();

    const std::vector<CFileSpec>& GetFiles() const { return m_files; }
    CMMListBoxField* GetListField() const { return m_list; }
    // The archive proposed today in the problem-diagnostic folder.
    CFileSpec ProposeArchive() const;
    // What the package would hold now.
    SProblemPackage CollectPackage();
    // The outcome of the last package written.
    const SPackageOutcome& GetLastOutcome() const { return m_lastOutcome; }

private:
    INT OnAddClicked(zEvent* event);
    INT OnRemoveClicked(zEvent* event);
    INT OnRemoveAllClicked(zEvent* event);
    INT OnCreateClicked(zEvent* event);
    INT OnSelectionChanged(zEvent* event);
    // The list again (full paths, then the empty row; nothing for no files), the row at position
    // selected.
    void FillList(int position);
    void UpdateButtons();
    // The row a change applies to: -1 for none or the empty last row.
    int SelectedFile();
    CMMButtonField* AddButton(int id, INT (CProblemDiagnosticDlg::*handler)(zEvent*));

    CProblemDiagnosticData& m_data;
    CInstrumentSystemBase& m_unit;
    std::shared_ptr<CInstLog> m_log;
    CStr m_description;
    std::vector<CFileSpec> m_files;
    std::vector<CMMTextEditField*> m_textFields;
    CMMListBoxField* m_list = nullptr;
    CMMButtonField* m_removeButton = nullptr;
    CMMButtonField* m_removeAllButton = nullptr;
    SPackageOutcome m_lastOutcome;
};

// Runs the dialog modally over the main window; 1 when it was closed with OK, else 0.
int ShowProblemDiagnosticDialog(CProblemDiagnosticData& data, CInstrumentSystemBase& unit,
                                const std::shared_ptr<CInstLog>& log);
