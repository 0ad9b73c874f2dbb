/*
 * Runs a page-making callback on the parent only when it is a container and the dialog template
 * can be measured.
 */
#include "hgreports/interactive/InteractivePage.h"

#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"

bool OpenInteractivePage(CWnd* parent, UINT templateId, const std::function<void(CContainer*)>& makePage) {
    auto* container = dynamic_cast<CContainer*>(parent);
    if (!container || !makePage || !MeasureDialogTemplate(templateId).ok)
        return false;
    makePage(container);
    return true;
}
