#include "sample/document/SampleEditorFrames.h"

#include "core/storage/CoordSubset.h"
#include "forms/editors/Container.h"

CContainer* OpenDocumentEditorFrame(CCoordSubset& document) {
    auto* container = new CContainer(&document, false);
    if (document.IsShownReadOnly())
        container->SetReadOnly(true);
    // A failed Create deletes the frame.
    if (!container->Create())
        return nullptr;
    container->ActivateFrame();
    return container;
}

void InstallDocumentEditorFrames() {
    CCoordSubset::SetEditorFrameFactory(&OpenDocumentEditorFrame);
}
