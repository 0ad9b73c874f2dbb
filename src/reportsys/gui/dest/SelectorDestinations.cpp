#include "reportsys/gui/dest/SelectorDestinations.h"

#include "forms/files/FileSelector.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"

namespace {

// The entry of the export dialog's list for the selector: what the files hold by default.
constexpr UINT kIdsDefaultExport = 1809;

class CSelectorDestinationEditor : public IDestinationEditor {
public:
    bool Edit(CWnd* parent, CReportDest& working, bool exportKind, bool severalFiles) override {
        if (exportKind) {
            CExportDestDlg dialog(parent, &working, severalFiles);
            if (auto* selection = dialog.GetSelectionField())
                selection->AddItem(CStr(kIdsDefaultExport), 0, true);
            return dialog.DoModal() == IDOK;
        }
        CReportDestDlg dialog(parent, &working, false, severalFiles);
        return dialog.DoModal() == IDOK;
    }

    void AddSubEditor(CMMBaseView& form, CReportDest& destination, bool exportKind) override {
        if (exportKind)
            destination.CreateExportSubEditor(&form);
        else
            destination.CreateSubEditor(&form);
    }
};

} // namespace

IDestinationEditor& SelectorDestinationEditor() {
    static CSelectorDestinationEditor editor;
    return editor;
}

IDestinationEditor* InstallSelectorDestinations() {
    return CFileSelector::SetDestinationEditor(&SelectorDestinationEditor());
}
