#pragma once
// The running program as a lab user meets it with a finished sample: the program's services as it
// starts them (sample documents, report items, prepared data, the report services and the samples'
// report sender), a default printer that prints into a PDF file, and a sample of a known bundle of
// tubes saved in the program's data folder as an analysis leaves it.
#include "support/UiSteps.h"
#include "tests/hgreports/BundleSample.h"
#include "tests/reduction/BundleOfTubes.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "app/ReportServices.h"
#include "core/catalogue/SubsetFactory.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/print/PrinterSettings.h"
#include "platform/runtime/TextCodec.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/report/BaseReport.h"
#include "sample/base/SampleBase.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "tests/support/OfficePrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class CReportWalkthroughFixture : public NSampleAppTest::CSampleAppFixture {
protected:
    static constexpr char16_t kIdentifier[] = u"Quartz walkthrough";

    void SetUp() override {
        // As main.cpp installs them, before the program makes its first document.
        m_previousAccess = SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile));
        m_previousList = CT2ReportOptions::SetReportListFactory(nullptr);
        m_previousReports = SetT2SampleReports(nullptr);
        // Everything the registration installs is put back as it was after the test.
        for (const EHgReportItem kind : kRegisteredItems)
            m_previousMakers.push_back(SetReportItemMaker(kind, {}));
        m_previousFitter = SetSampleCompressibilityFitter({});
        m_previousLegacyCopy = SetLegacyPoreStructureCopy({});
        m_previousOpener = CReportOptsEditor::SetIntrusionPageOpener(nullptr);
        RegisterHgSampleReports();
        m_previousServices = SetReportServices(&m_reportServices);
        m_previousSender = SetSampleReportSender(MakeSampleReportSender(nullptr));
        printerFile = home.Path() + "/office-printer.pdf";
        m_printers = InstallOfficePrinter(printerFile);
        NSampleAppTest::CSampleAppFixture::SetUp();
    }

    void TearDown() override {
        // The report frames go with the other windows; then the program, then the services.
        if (frame)
            Menu(CMainFrameBase::kCloseAuxiliaryCommand);
        NSampleAppTest::CSampleAppFixture::TearDown();
        CT2FileCache::Instance().DeleteAll();
        m_printers.reset();
        SetSampleReportSender(std::move(m_previousSender));
        SetReportServices(m_previousServices);
        SetT2SampleReports(m_previousReports);
        CReportOptsEditor::SetIntrusionPageOpener(m_previousOpener);
        SetLegacyPoreStructureCopy(std::move(m_previousLegacyCopy));
        SetSampleCompressibilityFitter(std::move(m_previousFitter));
        for (std::size_t i = 0; i < m_previousMakers.size(); ++i)
            SetReportItemMaker(kRegisteredItems[i], std::move(m_previousMakers[i]));
        m_previousMakers.clear();
        CT2ReportOptions::SetReportListFactory(m_previousList);
        SetPreparedDataAccess(m_previousAccess);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // The sample an analysis of the bundle leaves: one intrusion from the low pressure on and an
    // extrusion that keeps 40 % of the volume, the summary, the table and the main graph in its
    // report.
    CFileSpec MakeAnalysedSample(const std::string& name, double lowPressure = SBundle().lowPressure) {
        const CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(DataFolder() + "/" + name)));
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, spec, HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        EXPECT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        if (!sample)
            return spec;
        SBundle bundle;
        bundle.lowPressure = lowPressure;
        sample->SetDefaults();
        sample->SetText(CStr(kIdentifier));
        EXPECT_TRUE(FillBundleMeasurement(*sample, bundle, 1));
        if (CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions())) {
            for (WORD position : {POSITION_SUMMARY, POSITION_TABLE, POSITION_MAIN_GRAPH})
                list->GetAt(position)->SetEnabled(1);
        } else {
            ADD_FAILURE() << "the sample has no report list";
        }
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        return spec;
    }

    // The report frames the main frame lists, newest last.
    std::vector<CReportFrame*> ReportFrames() const {
        return NUiSteps::WindowsOfKind<CReportFrame>(frame->GetAuxiliaryWindows());
    }

    // The sample's "Summary of" window, as the end of a run opens it (the sample is let go first,
    // as the run does); nullptr unless it is the one report frame.
    CReportFrame* ShowSummary(std::unique_ptr<CT2Sample> sample) const {
        sample->SendSummaryReport(0, 0);
        sample.reset();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        const std::vector<CReportFrame*> frames = ReportFrames();
        return frames.size() == 1 ? frames.front() : nullptr;
    }

    // Every place of the report that says an item's calculation failed: a page title, a text item
    // or a text of the model's data (the error tables).
    static std::vector<std::string> FailureTexts(const CReportModel& model) {
        const CStr failed(IDS_CALCULATION_FAILED);
        std::vector<std::string> found;
        const auto check = [&](const CStr& text) {
            if (text.Find(failed) >= 0)
                found.push_back(text.GetNarrow());
        };
        for (const auto& type : model.GetReportTypes()) {
            check(type->GetName());
            for (const CReportItemEntry& entry : type->GetItems()) {
                if (const auto* text = dynamic_cast<const CReportTextData*>(entry.GetItem()))
                    check(text->GetText());
            }
        }
        for (const auto& column : model.GetColumns()) {
            for (const CStr& text : column->GetStrings())
                check(text);
        }
        return found;
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string printerFile;

private:
    CReportServicesImpl m_reportServices{nullptr};
    std::unique_ptr<NPlatform::CScopedPrinterLookup> m_printers;
    SPreparedDataAccess m_previousAccess;
    CT2ReportOptions::ReportListFactory m_previousList = nullptr;
    IT2SampleReports* m_previousReports = nullptr;
    // The items the program's registration makes.
    static constexpr EHgReportItem kRegisteredItems[] = {
        EHgReportItem::Summary, EHgReportItem::Compressibility, EHgReportItem::PoreStructure,
        EHgReportItem::Reverberi};
    std::vector<ReportItemMaker> m_previousMakers;
    SampleCompressibilityFitter m_previousFitter;
    LegacyPoreStructureCopy m_previousLegacyCopy;
    CReportOptsEditor::IntrusionPageOpener m_previousOpener = nullptr;
    IReportServices* m_previousServices = nullptr;
    SampleReportSender m_previousSender;
};
