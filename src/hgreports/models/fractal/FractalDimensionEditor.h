#pragma once
// The settings page of the fractal-dimension item: which outputs are written, the two fit ranges
// (each bound checked by the pressure formatter; a minimum above its maximum is allowed and
// simply fits nothing) and the item's calculation pressure range.
#include "hgreports/models/ModelItemEditor.h"

class CFractalDimension;

class CFractalDimensionEditor : public CModelItemEditor {
public:
    enum EControl : int {
        ID_FIT1_MIN = 101,
        ID_FIT1_MAX = 104,
        ID_FIT1_GRAPH = 110,
        ID_FIT1_TABLE = 111,
        ID_FIT2_MIN = 112,
        ID_FIT2_MAX = 115,
        ID_FIT2_GRAPH = 121,
        ID_FIT2_TABLE = 122,
        ID_THRESHOLD_GRAPH = 123,
    };

    CFractalDimensionEditor(CFractalDimension* item, CContainer* container, Hub* hub, const CFileSpec& spec);
};
