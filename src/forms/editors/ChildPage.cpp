// Opening a settings page beside the other pages of a document window, in a child frame of its own.
#include "forms/editors/ChildPage.h"

#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/DialogFont.h"

// The first child whose page of that template passes isThePage wins; an empty isThePage accepts
// such a page as it is. True means the page is in front, false that no page was opened.
bool OpenChildPage(CContainer* container, UINT templateId,
                   const std::function<bool(const Editor&)>& isThePage,
                   const std::function<void(CContainer*)>& makePage, Editor* owner) {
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
    const int index = container->AddChildContainer(owner ? owner : container->GetCurrentPage(), nullptr);
    if (index < 0)
        return false;
    // The page goes in before the activation, whose layout sizes the frame from the pages it holds
    // and selects the first one.
    makePage(container->GetChildContainer(index));
    container->ActivateChildContainer(index);
    return true;
}
