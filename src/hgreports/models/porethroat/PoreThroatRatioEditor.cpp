/*
 * Builds the settings page by tying two check boxes straight to the item's showGraph and showTable
 * fields, then adds the range button and ends with Finish.
 */
#include "hgreports/models/porethroat/PoreThroatRatioEditor.h"

#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"

CPoreThroatRatioEditor::CPoreThroatRatioEditor(CPoreThroatRatio* item, CContainer* container, Hub* hub,
                                               const CFileSpec& spec)
    : CModelItemEditor(IDD_PORE_THROAT_EDITOR, item, container, hub, spec) {
    AddCheck(ID_SHOW_GRAPH, &item->showGraph);
    AddCheck(ID_SHOW_TABLE, &item->showTable);
    AddRangeButton();
    Finish();
}
