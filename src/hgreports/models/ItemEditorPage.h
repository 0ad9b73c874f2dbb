#pragma once
// The settings page of a model report item made as TEditor(item, container, hub, file spec), one
// page per item (see OpenModelEditorPage).
#include "core/storage/FileSpec.h"
#include "hgreports/models/ModelEditorPage.h"

template <class TEditor, class TItem>
bool OpenItemEditorPage(CContainer* container, UINT templateId, TItem* item) {
    return OpenModelEditorPage(
        container, templateId, item,
        [item](CContainer* child, Hub* hub, const CFileSpec& spec) { new TEditor(item, child, hub, spec); });
}
