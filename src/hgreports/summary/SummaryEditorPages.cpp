/*
 * Opens summary pages and finds the hub and file of the document behind a window, by way of the
 * container's root.
 */
#include "hgreports/summary/SummaryEditorPages.h"

#include "core/storage/CoordSubset.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/DialogFont.h"

namespace {

// Null when the container, its root or the data object is null, so callers must test the result.
CCoordSubset* DocumentOf(CContainer* container) {
    return container && container->GetRoot() ? container->GetRoot()->GetDataObject() : nullptr;
}

} // namespace

bool OpenSummaryPage(CContainer* container, UINT templateId,
                     const std::function<bool(const Editor&)>& isThePage,
                     const std::function<void(CContainer*)>& makePage) {
    return OpenChildPage(container, templateId, isThePage, makePage);
}

Hub* SummaryPageHub(CContainer* container) {
    CCoordSubset* document = DocumentOf(container);
    return document ? document->GetHub() : nullptr;
}

// Without a document the page gets the null file spec rather than an error.
CFileSpec SummaryPageFile(CContainer* container) {
    CCoordSubset* document = DocumentOf(container);
    return document ? document->GetFileSpec() : CFileSpec::NullSpec();
}
