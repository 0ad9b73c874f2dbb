// A sample's identity in the running program: every way a sample gets its Sample ID (File > New
// Sample, a method or "(default method)" chosen in its Method list, a method saved from another
// sample, Read from sample, sample averaging, Save As) gives an ID that no other sample the program
// made has, and the next New Sample gets another; a saved sample keeps its ID when a method is chosen
// for it or it reads another sample; a method that a sample with data cannot take is refused with
// the method's name and the reason, and leaves the window unchanged; Report in the window of a
// sample never saved, or with changes not saved, asks for the save first. (The analysis window's
// Browse is tried in the runs' tests, which start a unit.)
#include "tests/runs/ListPickSteps.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/ComboAddBrowseCtrl.h"
#include "forms/files/DialogEventHandler.h"
#include "forms/files/MethodCombo.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportListData.h"
#include "reduction/average/T2SampleAverage.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/report/BaseReport.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/HgPoroSampleInfoEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace NSampleAppTest;

constexpr UINT kSaveAs = 1000;
constexpr UINT kSampleAveraging = 8000;
constexpr int kMethodRecord = 2;
constexpr int kEnteredDataRadio = 1075;
constexpr UINT kIdsDefaultMethodText = 1833;
constexpr UINT kIdsMethodNotApplied = 5180;
constexpr UINT kIdsReportNeedsSave = 5182;
constexpr UINT kIdsNotASampleFile = 2203;
constexpr int kSampleMassField = 1110;

class SampleIdentityTest : public CSampleAppFixture {
protected:
    // A program folder as it is installed, with its folders for samples and for methods.
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/data");
        std::filesystem::create_directories(home.Path() + "/param");
        CSampleAppFixture::SetUp();
    }

    static CStr IdOf(CContainer* window) {
        CT2Sample* sample = SampleOf(window);
        return sample ? sample->GetT2SampleInfo()->GetIdentText(1) : CStr();
    }
    // The basic view, chosen in the window's page chooser when another view shows.
    static CHgPoroBasicSampleEditor* BasicPage(CContainer* window) {
        if (!window)
            return nullptr;
        if (auto* page = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()))
            return page;
        window->SelectSubPage(0);
        NPlatform::ProcessUiEvents();
        return dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    }
    static std::u16string MethodFolder() {
        CFileSubsystem* files = GetFileSubsystem();
        std::u16string folder =
            files ? LocalFolderText(files->FindSelectorInfo(kMethodRecord).GetFolder()) : u"";
        if (!folder.empty() && folder.back() != u'/')
            folder += u'/';
        return folder;
    }
    std::u16string DataPath(const std::string& name) const {
        return NPlatform::Utf8ToUtf16(DataFolder() + "/" + name);
    }
    // The entry of the window's Method list picked with the mouse.
    static void PickMethod(CContainer* window, const CStr& entry) {
        CHgPoroBasicSampleEditor* page = BasicPage(window);
        ASSERT_NE(page, nullptr);
        NListPickSteps::PickFromList(page->GetDlgItem(CHgPoroBasicSampleEditor::kMethodCombo), entry);
        NPlatform::PumpMessages();
    }
    std::vector<CReportFrame*> ReportFrames() const {
        return NUiSteps::WindowsOfKind<CReportFrame>(frame->GetAuxiliaryWindows());
    }
    // Every text of the headers of the report's pages.
    static std::vector<CStr> HeadingTexts(const CReportModel& model) {
        std::vector<CStr> texts;
        for (const auto& type : model.GetReportTypes()) {
            for (const CReportItemEntry& entry : type->GetItems()) {
                const auto* header = dynamic_cast<const CReportHeaderData*>(entry.GetItem());
                if (!header)
                    continue;
                for (const auto& column : header->GetColumns()) {
                    for (const CStr& text : column->GetStrings())
                        texts.push_back(text);
                }
            }
        }
        return texts;
    }
    static bool Holds(const std::vector<CStr>& texts, const CStr& part) {
        for (const CStr& text : texts) {
            if (text.Find(part) >= 0)
                return true;
        }
        return false;
    }
    static void ClickReport(CContainer* window) {
        CMMButtonField* report = window->GetReportButton();
        ASSERT_NE(report, nullptr);
        NPlatform::SimulateClick(report->GetControl());
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // Save of a window, under the name it proposes when it was never saved.
    void Save(CContainer* window) {
        CT2Sample* sample = SampleOf(window);
        ASSERT_NE(sample, nullptr);
        if (window->IsUntitled())
            files.Choose({sample->GetFileSpec().GetPath().Value()});
        NPlatform::ActivateForTest(window);
        ASSERT_TRUE(Menu(kSave));
    }
    CContainer* OpenSaved(const std::u16string& path) {
        files.Choose({path});
        if (!Menu(kOpen))
            return nullptr;
        return ActiveContainer();
    }
    // The active window saved as a method in the methods' folder (Save As, a name of the method
    // type), and every window closed; the entry the Method lists show for the method.
    CStr SaveAsMethod(const std::u16string& name) {
        const std::u16string path = MethodFolder() + name;
        files.Choose({path});
        messages->answers.push_back(0);
        EXPECT_TRUE(Menu(kSaveAs));
        messages->answers.clear();
        EXPECT_TRUE(std::filesystem::exists(NPlatform::Utf16ToUtf8(path)));
        Menu(kCloseAll);
        return BrowseDisplayName(CFileSpec(CStr(path)));
    }
    // A method whose Sample ID text is "Lot $", saved from a new sample.
    CStr SaveLotMethod() {
        CContainer* window = NewSampleWindow();
        CHgPoroBasicSampleEditor* page = BasicPage(window);
        EXPECT_NE(page, nullptr);
        if (!page)
            return CStr();
        Type(*page, 1012, u"Lot $", 1110);
        return SaveAsMethod(u"LOT.MTH");
    }
    // Read from sample in the window, the file chosen in its selector.
    void ReadFromSample(CContainer* window, const std::u16string& path) {
        CHgPoroBasicSampleEditor* page = BasicPage(window);
        ASSERT_NE(page, nullptr);
        files.Choose({path});
        Click(*page, CHgPoroBasicSampleEditor::kImportButton);
        EXPECT_TRUE(window->IsModified()) << "the sample read " << NPlatform::Utf16ToUtf8(path);
    }
    // An analysed sample file: high-pressure points on a penetrometer of its own.
    void WriteAnalysedSample(const std::string& name, double volumeScale,
                             WORD status = SAMPLE_HIGH_PRESSURE_DATA, const CStr& method = CStr(),
                             bool summaryReport = false) {
        auto sample = CreateT2Sample(CFileSpec(CStr(DataPath(name))), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample && sample->IsBound());
        sample->GetT2SampleInfo()->SetIdentText(1, CStr(NPlatform::Utf8ToUtf16(name)));
        if (!method.IsEmpty())
            sample->GetT2SampleInfo()->SetMethodText(method);
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        pen.m_constant.SetValue(10);
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        points.AddMarker(0);
        const double pressures[] = {10, 100, 1000, 10000, 30000};
        for (const double p : pressures) {
            const WORD i = points.GetPointCount();
            ASSERT_TRUE(points.AddPoint(i, p, CIntrusionData::ReadingFromVolume(volumeScale * (i + 1), pen),
                                        i * 60000u, false));
        }
        if (summaryReport) {
            CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->GetAt(POSITION_SUMMARY), nullptr);
            list->GetAt(POSITION_SUMMARY)->SetEnabled(1);
        }
        sample->SetStatus(status);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // Sample averaging from the menu, its two rows filled through their Browse buttons, then OK.
    CContainer* AverageTwo(const std::string& first, const std::string& second) {
        runner.OnNextDialog([this, first, second](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            files.Choose({DataPath(first)});
            Click(dialog, CT2SampleAverage::kBrowseControl);
            files.Choose({DataPath(second)});
            Click(dialog, CT2SampleAverage::kBrowseControl + 1);
            Click(dialog, IDOK);
            return IDOK;
        });
        const bool ran = Menu(kSampleAveraging);
        EXPECT_TRUE(ran);
        for (const auto& shown : messages->shown)
            ADD_FAILURE() << "averaging said: " << shown.second.GetNarrow();
        return ActiveContainer();
    }
};

// Each way of giving a sample its ID, followed by File > New Sample: the IDs of all the samples made
// differ, and a saved sample that a method is chosen for keeps its own.
TEST_F(SampleIdentityTest, EveryWayASampleGetsItsIdGivesOneNoOtherSampleHas) {
    const CStr lotMethod = SaveLotMethod();
    ASSERT_FALSE(lotMethod.IsEmpty());
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("SRCA.SMP", 0.01));
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("SRCB.SMP", 0.02));
    const CStr defaultMethod(kIdsDefaultMethodText);
    // A saved sample without data, as File > Open shows it.
    CContainer* first = NewSampleWindow();
    ASSERT_NE(first, nullptr);
    const CStr savedId = IdOf(first);
    const std::u16string savedPath = SampleOf(first)->GetFileSpec().GetPath().Value();
    ASSERT_NO_FATAL_FAILURE(Save(first));
    // A method saved from it, as a lab keeps the settings of a sample: it holds the sample's ID as
    // its Sample ID text, with no "$".
    const CStr plainMethod = SaveAsMethod(u"PLAIN.MTH");
    ASSERT_FALSE(plainMethod.IsEmpty());

    struct SWay {
        const char* name;
        // The window of the sample the way gave an ID to.
        std::function<CContainer*()> give;
        // The way re-identifies a saved sample, which keeps the ID it has.
        bool keepsSavedId;
    };
    const std::vector<SWay> ways = {
        {"New Sample", [&] { return NewSampleWindow(); }, false},
        {"a method for a new sample",
         [&] {
             CContainer* window = NewSampleWindow();
             PickMethod(window, lotMethod);
             return window;
         },
         false},
        {"(default method) for a new sample",
         [&] {
             CContainer* window = NewSampleWindow();
             PickMethod(window, lotMethod);
             PickMethod(window, defaultMethod);
             return window;
         },
         false},
        {"a method for a saved sample",
         [&] {
             CContainer* window = OpenSaved(savedPath);
             PickMethod(window, lotMethod);
             return window;
         },
         true},
        {"(default method) for a saved sample",
         [&] {
             CContainer* window = OpenSaved(savedPath);
             PickMethod(window, defaultMethod);
             return window;
         },
         true},
        {"a method saved from a sample, for a new sample",
         [&] {
             CContainer* window = NewSampleWindow();
             PickMethod(window, plainMethod);
             return window;
         },
         false},
        {"Read from sample for a new sample",
         [&] {
             CContainer* window = NewSampleWindow();
             ReadFromSample(window, NPlatform::Utf8ToUtf16(CFileSpec(CStr(savedPath)).GetLocalPath()));
             return window;
         },
         false},
        {"Read from sample for a saved sample",
         [&] {
             CContainer* window = OpenSaved(savedPath);
             ReadFromSample(window, DataPath("SRCA.SMP"));
             return window;
         },
         true},
        {"sample averaging", [&] { return AverageTwo("SRCA.SMP", "SRCB.SMP"); }, false},
        {"Save As",
         [&] {
             if (!NewSampleWindow())
                 return static_cast<CContainer*>(nullptr);
             files.Choose({DataPath("RENAMED.SMP")});
             Menu(kSaveAs);
             return ActiveContainer();
         },
         false},
    };
    std::vector<std::pair<std::string, CStr>> given = {{"the saved sample", savedId}};
    for (const SWay& way : ways) {
        SCOPED_TRACE(way.name);
        CContainer* window = way.give();
        ASSERT_NE(window, nullptr);
        const CStr id = IdOf(window);
        EXPECT_FALSE(id.IsEmpty());
        EXPECT_EQ(id.Find(CStr(u"$")), -1) << "the mark stands for a number";
        if (way.keepsSavedId)
            EXPECT_EQ(id, savedId) << "a saved sample keeps its ID";
        else
            given.emplace_back(way.name, id);
        // Kept as a lab keeps it.
        ASSERT_NO_FATAL_FAILURE(Save(window));
        CloseWindow(ActiveContainer());

        CContainer* next = NewSampleWindow();
        ASSERT_NE(next, nullptr);
        given.emplace_back(std::string("New Sample after ") + way.name, IdOf(next));
        CloseWindow(next);
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        for (std::size_t j = i + 1; j < given.size(); ++j)
            EXPECT_NE(given[i].second, given[j].second)
                << given[i].first << " and " << given[j].first << " share " << given[i].second.GetNarrow();
    }
    // The saved sample, opened again, is the one it was.
    CContainer* reopened = OpenSaved(savedPath);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(IdOf(reopened), savedId);
}

// "(default method)" chosen for a sample that holds data: one box names the method and says why, and
// the sample and its window stay as they were.
TEST_F(SampleIdentityTest, AMethodForASampleWithDataIsRefusedByNameAndChangesNothing) {
    // Measured with a method of the lab's; low-pressure data, so the Method list is still offered.
    const CStr lotMethod = SaveLotMethod();
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("MEASURED.SMP", 0.01, SAMPLE_LOW_PRESSURE_DATA, lotMethod));
    CContainer* window = OpenSaved(DataPath("MEASURED.SMP"));
    ASSERT_NE(window, nullptr);
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    const CStr methodBefore = sample->GetT2SampleInfo()->GetMethodText();
    const CStr idBefore = IdOf(window);
    ASSERT_FALSE(window->IsModified());
    messages->shown.clear();
    ASSERT_NO_FATAL_FAILURE(PickMethod(window, CStr(kIdsDefaultMethodText)));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].second, CStr(FormatFromResource(kIdsMethodNotApplied) %
                                              CStr(kIdsDefaultMethodText) % CStr(u"MEASURED.SMP")));
    EXPECT_FALSE(window->IsModified()) << "nothing changed";
    EXPECT_EQ(sample->GetT2SampleInfo()->GetMethodText(), methodBefore);
    EXPECT_EQ(IdOf(window), idBefore);
    EXPECT_EQ(sample->GetStatus(), SAMPLE_LOW_PRESSURE_DATA);
}

// Report in the window of a sample entered by hand and never saved asks for the save; once saved,
// the report is made from the file and nobody calls it no sample.
TEST_F(SampleIdentityTest, ReportOnASampleNeverSavedAsksForTheSaveFirst) {
    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    window->SelectSubPage(1);
    NPlatform::ProcessUiEvents();
    auto* info = dynamic_cast<CHgPoroSampleInfoEditor*>(
        window->FindPageByTemplate(CHgPoroSampleInfoEditor::kTemplate));
    ASSERT_NE(info, nullptr);
    window->SelectPage(window->GetPageIndex(info), false);
    NPlatform::ProcessUiEvents();
    Click(*info, kEnteredDataRadio);
    ASSERT_EQ(SampleOf(window)->GetStatus(), SAMPLE_ENTERED_DATA);
    CMMButtonField* report = window->GetReportButton();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->GetControl() && report->GetControl()->IsWindowEnabled());
    const CStr name = SampleOf(window)->GetFileSpec().GetFileName();
    messages->shown.clear();
    ClickReport(window);
    EXPECT_TRUE(messages->SawText(CStr(FormatFromResource(kIdsReportNeedsSave) % name)));
    EXPECT_FALSE(messages->SawText(CStr(FormatFromResource(kIdsNotASampleFile) % name)));

    ASSERT_NO_FATAL_FAILURE(Save(window));
    messages->shown.clear();
    ClickReport(window);
    EXPECT_FALSE(messages->SawText(CStr(FormatFromResource(kIdsReportNeedsSave) % name)));
    EXPECT_FALSE(messages->SawText(CStr(FormatFromResource(kIdsNotASampleFile) % name)));
}

// An averaged sample opens untitled: its Report, too, asks for the save instead of calling its file no
// sample.
TEST_F(SampleIdentityTest, ReportOnAnAveragedSampleBeforeItsFirstSaveAsksForTheSave) {
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("SRCA.SMP", 0.01));
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("SRCB.SMP", 0.02));
    CContainer* window = AverageTwo("SRCA.SMP", "SRCB.SMP");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsUntitled());
    const CStr name = SampleOf(window)->GetFileSpec().GetFileName();
    messages->shown.clear();
    ClickReport(window);
    EXPECT_TRUE(messages->SawText(CStr(FormatFromResource(kIdsReportNeedsSave) % name)));
    EXPECT_FALSE(messages->SawText(CStr(FormatFromResource(kIdsNotASampleFile) % name)));
}

// A saved sample with a change not saved (its mass, which every value per gram follows): Report
// asks for the save and shows nothing under the file's name that the file does not hold; once
// saved, the report's heading names the file and shows the mass the window shows.
TEST_F(SampleIdentityTest, ReportOnASampleWithChangesNotSavedAsksForTheSaveFirst) {
    ASSERT_NO_FATAL_FAILURE(WriteAnalysedSample("A1.SMP", 0.01, SAMPLE_HIGH_PRESSURE_DATA, CStr(), true));
    CContainer* window = OpenSaved(DataPath("A1.SMP"));
    ASSERT_NE(window, nullptr);
    CHgPoroBasicSampleEditor* page = BasicPage(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(*page, kSampleMassField));
    const CStr storedMass = SampleOf(window)->GetT2SampleInfo()->GetSampleMassValue().FormatWithUnit();
    Type(*page, kSampleMassField, u"2.5", 1012);
    ASSERT_TRUE(window->IsModified());
    const CStr shownMass = SampleOf(window)->GetT2SampleInfo()->GetSampleMassValue().FormatWithUnit();
    ASSERT_NE(shownMass, storedMass);

    messages->shown.clear();
    ClickReport(window);
    EXPECT_TRUE(messages->SawText(CStr(FormatFromResource(kIdsReportNeedsSave) % CStr(u"A1.SMP"))));
    EXPECT_TRUE(ReportFrames().empty()) << "a report under the file's name of what the file does not hold";
    EXPECT_TRUE(window->IsModified()) << "the change is still the operator's to save";

    ASSERT_NO_FATAL_FAILURE(Save(window));
    messages->shown.clear();
    ClickReport(window);
    EXPECT_FALSE(messages->SawText(CStr(FormatFromResource(kIdsReportNeedsSave) % CStr(u"A1.SMP"))));
    const std::vector<CReportFrame*> reports = ReportFrames();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(reports[0]->GetModel(), nullptr);
    const std::vector<CStr> heading = HeadingTexts(*reports[0]->GetModel());
    EXPECT_TRUE(Holds(heading, CStr(u"A1.SMP")));
    EXPECT_TRUE(Holds(heading, shownMass)) << shownMass.GetNarrow();
}

} // namespace
