#include "sample/document/SampleEditorFrames.h"

#include "core/storage/CoordSubset.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "sample/base/SampleBase.h"

namespace {

// Sample documents offer the page chooser. Their report pages and user-defined report types come
// with the report windows of the samples; until then the Report button stays greyed.
class CSampleContainerDocuments : public IContainerDocuments {
public:
    bool IsSampleDocument(const CCoordSubset& data) const override {
        return dynamic_cast<const CSampleBase*>(&data) != nullptr;
    }
    bool IsUserReportType(const CCoordSubset&) const override { return false; }
    bool HasReportPages(const CCoordSubset&) const override { return false; }
    void ExportUserReports(CCoordSubset&) override {}
    void ReportToScreen(const CFileSpec&) override {}
};

} // namespace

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
    static CSampleContainerDocuments documents;
    SetContainerDocuments(&documents);
    CCoordSubset::SetEditorFrameFactory(&OpenDocumentEditorFrame);
}
