/*
 * Builds a settings form whose two check boxes are bound by pointer to the item's own flags, so
 * the item has to outlive the form; Finish comes after the last control is added.
 */
#include "hgreports/models/mayerstowe/MayerStoweReportEditor.h"

#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"

CMayerStoweReportEditor::CMayerStoweReportEditor(CMayerStoweReport* item, CContainer* container, Hub* hub,
                                                 const CFileSpec& spec)
    : CModelItemEditor(IDD_MAYER_STOWE_EDITOR, item, container, hub, spec) {
    AddCheck(ID_SHOW_GRAPH, &item->showGraph);
    AddCheck(ID_SHOW_TABLE, &item->showTable);
    AddRangeButton();
    Finish();
}
