/*
 * Ties each setting of the fractal item to a control of the dialog page: the constructor hands the
 * base class the address of every field with its control id, then calls Finish.
 */
#include "hgreports/models/fractal/FractalDimensionEditor.h"

#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalIds.h"

namespace {

// Each pressure field has its caption at id + 1 and its unit label at id + 2.
constexpr int kUnitsOffset = 2;

} // namespace

CFractalDimensionEditor::CFractalDimensionEditor(CFractalDimension* item, CContainer* container, Hub* hub,
                                                 const CFileSpec& spec)
    : CModelItemEditor(IDD_FRACTAL_EDITOR, item, container, hub, spec) {
    AddCheck(ID_THRESHOLD_GRAPH, &item->showThresholdGraph);
    AddCheck(ID_FIT1_GRAPH, &item->showFit1Graph);
    AddCheck(ID_FIT1_TABLE, &item->showFit1Table);
    // The unit label's id follows from the field's: ID_FIT1_MIN is 101, so its caption is 102 and
    // its label 103, and the maximum begins at 104. A new control must stay clear of these
    // triples.
    AddPressure(ID_FIT1_MIN, &item->range1Min, ID_FIT1_MIN + kUnitsOffset);
    AddPressure(ID_FIT1_MAX, &item->range1Max, ID_FIT1_MAX + kUnitsOffset);
    AddCheck(ID_FIT2_GRAPH, &item->showFit2Graph);
    AddCheck(ID_FIT2_TABLE, &item->showFit2Table);
    AddPressure(ID_FIT2_MIN, &item->range2Min, ID_FIT2_MIN + kUnitsOffset);
    AddPressure(ID_FIT2_MAX, &item->range2Max, ID_FIT2_MAX + kUnitsOffset);
    AddRangeButton();
    Finish();
}
