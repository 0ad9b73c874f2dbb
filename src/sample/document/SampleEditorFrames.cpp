#include "sample/document/SampleEditorFrames.h"

#include "core/storage/CoordSubset.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "sample/base/SampleBase.h"

namespace {

// Sample documents offer the page chooser and, once they hold data (a finished service test among
// them), the Report button, which sends the sample's report to the screen after the document's own
// choice of reports (a service test asks which of its sections to report). No user-defined report
// type exists yet.
class CSampleContainerDocuments : public IContainerDocuments {
public:
    bool IsSampleDocument(const CCoordSubset& data) const override {
        return dynamic_cast<const CSampleBase*>(&data) != nullptr;
    }
    bool IsUserReportType(const CCoordSubset&) const override { return false; }
    bool HasReportPages(const CCoordSubset& data) const override {
        const auto* sample = dynamic_cast<const CSampleBase*>(&data);
        // Whether the choice is taken is asked only when the button is pressed.
        return sample && sample->MatchesStatusMask(kStatusWithData);
    }
    void ExportUserReports(CCoordSubset&) override {}
    void ReportToScreen(const CFileSpec& file) override { OpenSampleFileAndApply(file, kToScreen, true); }

private:
    static constexpr WORD kStatusWithData =
        SAMPLE_SERVICE_TEST | SAMPLE_ENTERED_DATA | SAMPLE_LOW_PRESSURE_DATA | SAMPLE_HIGH_PRESSURE_DATA;
    static constexpr int kToScreen = 0;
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
