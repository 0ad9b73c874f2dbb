#include "hgreports/summary/SummaryEditorPages.h"

#include "core/storage/CoordSubset.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/DialogFont.h"

namespace {

CCoordSubset* DocumentOf(CContainer* container) {
    return container && container->GetRoot() ? container->GetRoot()->GetDataObject() : nullptr;
}

} // namespace

bool OpenSummaryPage(CContainer* container, UINT templateId,
                     const std::function<bool(const Editor&)>& isThePage,
                     const std::function<void(CContainer*)>& makePage) {
    if (!container)
        return false;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        CContainer* child = container->GetChildContainer(i);
        const Editor* page = child ? child->FindPageByTemplate(static_cast<int>(templateId)) : nullptr;
        if (page && (!isThePage || isThePage(*page))) {
            container->ActivateChildContainer(i);
            return true;
        }
    }
    if (!MeasureDialogTemplate(templateId).ok)
        return false;
    const int index = container->AddChildContainer(container->GetCurrentPage(), nullptr);
    if (index < 0)
        return false;
    makePage(container->GetChildContainer(index));
    container->ActivateChildContainer(index);
    return true;
}

Hub* SummaryPageHub(CContainer* container) {
    CCoordSubset* document = DocumentOf(container);
    return document ? document->GetHub() : nullptr;
}

CFileSpec SummaryPageFile(CContainer* container) {
    CCoordSubset* document = DocumentOf(container);
    return document ? document->GetFileSpec() : CFileSpec::NullSpec();
}
