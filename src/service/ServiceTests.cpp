// Installation of the service-test documents into the running program.

#include "service/ServiceTests.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/ScriptFamily.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptHistogram.h"
#include "service/report/ScrRptTable.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/summary/ScrRptSummary.h"
#include "service/stats/ScrStatMakers.h"

namespace {

class CServiceTestSamples : public IServiceTestSamples {
public:
    // The model is filled only once the document has bound to its file; on false this method has
    // not touched it.
    bool BuildReport(int variant, const CFileSpec& file, CReportModel& model) override {
        CScrSample test(variant, GetFileCatalogue(), file, HUB_READ, true);
        if (!test.IsBound())
            return false;
        test.BuildContentsReport(model);
        return true;
    }
};

} // namespace

void InstallServiceTests() {
    // Static because its address is handed over and used after this function returns.
    static CServiceTestSamples samples;
    SetServiceTestSamples(&samples);
    // The function is passed, not called: the file types are registered later, together with the
    // script family. That is why the demo program installs the service tests before it registers
    // the step prototypes.
    SetScrSampleFileTypesRegistrar(RegisterScrSampleFileTypes);
    // The maker ignores the kind it receives, since each kind is given a maker of its own. The
    // explicit return type turns the derived pointer into the base pointer.
    SetScrRptMaker(CScrRpt::KIND_DATA, [](WORD, int variant) -> std::unique_ptr<CScrRpt> {
        return std::make_unique<CScrRptData>(variant);
    });
    SetScrRptMaker(CScrRpt::KIND_SUMMARY, [](WORD, int variant) -> std::unique_ptr<CScrRpt> {
        return std::make_unique<CScrRptSummary>(variant);
    });
    // Each item maker passes the variant on to the new item.
    SetScrRptItemMaker(CScrRptItem::kGraph,
                       [](int variant) { return std::make_unique<CScrRptGraph>(variant); });
    SetScrRptItemMaker(CScrRptItem::kHistogram,
                       [](int variant) { return std::make_unique<CScrRptHistogram>(variant); });
    SetScrRptItemMaker(CScrRptItem::kTable,
                       [](int variant) { return std::make_unique<CScrRptTable>(variant); });
    InstallScrStatItemMakers();
}
