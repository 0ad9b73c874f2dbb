#pragma once
// The editor page of the material compressibility item: which outputs it writes, the fit range,
// and the button of its calculation pressure range.
#include "forms/editors/MMIEditor.h"

class CMaterialCompressibility;
struct zEvent;

class CMtrlCmprEditor : public CMMIEditor {
public:
    CMtrlCmprEditor(CMaterialCompressibility* item, CContainer* container, Hub* hub, const CFileSpec& spec);
    ~CMtrlCmprEditor() override;

    // Shows the item's open page, else adds one beside the others.
    static bool Open(CMaterialCompressibility* item, CContainer* container);

    CMaterialCompressibility* GetItem() const { return m_item; }

private:
    INT OnPressureRange(zEvent* event);

    CMaterialCompressibility* m_item;
};
