// The user-defined report as an operator reaches it: sample A open in its window, its report
// options page, the item chosen there and its page opened; two script files added through the
// system file dialog, chosen in slots 1 and 2, slot 2 named and given a range; the sample saved,
// its report built with the scripts' pages, and the sample opened again with everything kept.
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/hgreports/models/SampleWindow.h"
#include "tests/hgreports/summary/SummarySamples.h"
#include "tests/support/TempHome.h"
#include "tests/udr/hgporo/UDRPageDriver.h"
#include "tests/udr/hgporo/UDRSampleFixture.h"
#include "tests/udr/run/ScriptTestSupport.h"

#include "forms/editors/Container.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "udr/hgporo/UDREditor.h"
#include "udr/hgporo/UDRScriptsSubEditor.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"
#include "udr/run/UDRStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace NScriptTest;
using namespace NUDRPage;
using NHgPoro::CUDRType;

namespace {

CStr Utf16Of(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

class UDRPageProgram : public CUDRSampleFixture {
protected:
    ~UDRPageProgram() override { m_window.Close(); }

    CStr WriteScript(const std::string& name, const std::string& text) {
        const std::string path = m_home.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return Utf16Of(path);
    }
    CUDREditor* OpenItemPage(CT2Sample& sample) { return NUDRPage::OpenItemPage(m_window.container, sample); }

    CTempHome m_home;
    CScriptDialogRunner m_dialogs;
    CSampleWindow m_window;
    CAnsweringFileDialog m_files;
};

TEST_F(UDRPageProgram, ScriptsAddedOnThePageRunInTheSamplesReportAndAreKept) {
    WriteSample("a.smp", NSummaryTest::SampleA, [](CT2Sample& sample) {
        SummaryOf(sample)->SetEnabled(1);
        ItemOf(sample)->SetEnabled(1);
    });
    CT2Sample* sample = m_window.Open(Spec("a.smp"));
    ASSERT_NE(sample, nullptr);
    CUDREditor* page = OpenItemPage(*sample);
    ASSERT_NE(page, nullptr);
    CUDRType* item = ItemOf(*sample);

    m_files.paths = {WriteScript("total.py",
                                 "v = intrusion('diameter')[1]\n"
                                 "summary('Totals').add('All', ['total'], [repr(float(v[-1]))])\n"),
                     WriteScript("points.py", "p = intrusion()[0]\n"
                                              "graph('Pressures', 'n', 'p')\n"
                                              "graph.add('p', list(range(len(p))), p)\n")};
    Press(*page, CUDRScriptsSubEditor::kAdd);
    ASSERT_EQ(item->GetScripts().entries.size(), 2u);
    // Slot 1 runs "total", slot 2 "points", named and over 100 to 10,000 psia.
    ChooseInCombo(*page, CUDREditor::kComboBase + 0, 1);
    ChooseInCombo(*page, CUDREditor::kComboBase + 1, 2);
    EXPECT_EQ(item->GetConfig(0).scriptId, 1);
    EXPECT_EQ(item->GetConfig(1).scriptId, 2);
    page->GetDlgItem(CUDREditor::kNameBase + 1)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    for (int i = 0; i < 20; ++i)
        NPlatform::SimulateKey(VK_BACK);
    NPlatform::SimulateTyping(u"Narrow");
    page->GetDlgItem(CUDREditor::kComboBase + 1)->SetFocus();
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(item->GetConfig(1).name, Utf16Of("Narrow"));
    item->GetConfig(1).minPressure.SetValue(100);
    item->GetConfig(1).maxPressure.SetValue(10000);
    CSampleWindow::Picture(*page, "udr_page_in_sample_window.png");
    ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));

    // The report: the scripts ran without a question (added on the page) and made their pages.
    CReportModel model;
    sample->BuildReport(model);
    EXPECT_EQ(std::count(m_dialogs.dialogs.begin(), m_dialogs.dialogs.end(), kIddScriptApproval), 0);
    ASSERT_EQ(item->GetOutputCount(), 2);
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes())
        names.push_back(type->GetName().GetNarrow());
    for (int i = 0; i < item->GetOutputCount(); ++i) {
        const std::string title = item->GetPageTitle(static_cast<WORD>(i)).GetNarrow();
        EXPECT_NE(
            std::find_if(names.begin(), names.end(),
                         [&](const std::string& name) { return name.find(title) != std::string::npos; }),
            names.end())
            << title;
    }
    const CUDRSubReport* summary = item->FindSubReport(0);
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->GetKind(), CUDRSubReport::kSummary);
    EXPECT_NEAR(std::stod(summary->GetSummary()->sections.at(0).rows.at(0).second.GetNarrow()), 0.5, 1e-6);

    // Opened again: the scripts, the slots, the name and the range are kept.
    m_window.Close();
    CT2Sample* again = m_window.Open(Spec("a.smp"));
    ASSERT_NE(again, nullptr);
    CUDRType* reread = ItemOf(*again);
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->GetScripts().entries.size(), 2u);
    EXPECT_EQ(reread->GetScripts().GetName(1), Utf16Of("total"));
    EXPECT_EQ(reread->GetConfig(0).scriptId, 1);
    EXPECT_EQ(reread->GetConfig(1).scriptId, 2);
    EXPECT_EQ(reread->GetConfig(1).name, Utf16Of("Narrow"));
    EXPECT_DOUBLE_EQ(reread->GetConfig(1).minPressure.GetValue(), 100);
    EXPECT_DOUBLE_EQ(reread->GetConfig(1).maxPressure.GetValue(), 10000);
}

} // namespace
