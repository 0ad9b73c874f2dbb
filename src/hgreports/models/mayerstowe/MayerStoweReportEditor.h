#pragma once
// The settings page of the Mayer-Stowe item: graph and point table on or off, and the item's
// calculation pressure range.
#include "hgreports/models/ModelItemEditor.h"

class CMayerStoweReport;

class CMayerStoweReportEditor : public CModelItemEditor {
public:
    enum EControl : int { ID_SHOW_GRAPH = 107, ID_SHOW_TABLE = 108 };

    CMayerStoweReportEditor(CMayerStoweReport* item, CContainer* container, Hub* hub, const CFileSpec& spec);
};
