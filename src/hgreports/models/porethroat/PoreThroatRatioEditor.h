#pragma once
// The settings page of the pore-throat ratio item: graph and table on or off, and the item's
// calculation pressure range.
#include "hgreports/models/ModelItemEditor.h"

class CPoreThroatRatio;

class CPoreThroatRatioEditor : public CModelItemEditor {
public:
    enum EControl : int { ID_SHOW_GRAPH = 107, ID_SHOW_TABLE = 108 };

    CPoreThroatRatioEditor(CPoreThroatRatio* item, CContainer* container, Hub* hub, const CFileSpec& spec);
};
