#pragma once
// The page of a report item's interactive editor: a form on the sample's file that is also the
// item's interactive report host. Its window end lets go of the sample and the item, because the
// page object itself is deleted later by the event loop, maybe after the sample; its size hook lays
// the panes out with the form.
#include "forms/editors/MMIEditor.h"
#include "hgreports/interactive/T2InteractiveReport.h"

class CT2InteractiveEditor : public CMMIEditor, public CT2InteractiveReport {
public:
    // The form templateId on the sample's file (the null spec without a sample), the host of item.
    CT2InteractiveEditor(UINT templateId, CContainer* container, Hub* hub, CT2Sample* sample,
                         CT2Report* item);

    // The item is let go of with the window: the object is deleted later, maybe after the sample.
    void PostNcDestroy() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
};
