// The trusted folder as a sample's report meets it: sample files written by the sample documents
// into a data folder, their report built as the program builds it, with the item's own job maker.
// A sample inside the trusted folder runs its script unasked; one outside it, or reached through
// a link that leads out, asks with its local path shown, whatever folder the program runs in, and
// a trusted folder that is the program's working folder or the root trusts nothing outside it.
#include "tests/hgreports/summary/SummarySamples.h"
#include "tests/support/TempHome.h"
#include "tests/udr/hgporo/UDRSampleFixture.h"
#include "tests/udr/run/ScriptTestSupport.h"

#include "forms/views/ProgramSettings.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/window/Wnd.h"
#include "reportsys/model/ReportModel.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace NScriptTest;
using NHgPoro::CUDRType;
namespace fs = std::filesystem;

namespace {

const char* const kScript = "summary('Ran').add('S', ['one'], ['1'])\n";

enum class ETrusted { DataFolder, WorkingFolder, Root };

struct STrustedCase {
    const char* name;
    ETrusted trusted;
    const char* sample; // inside the data folder
    bool asks;
};

class TrustedSampleFolder : public CUDRSampleFixture, public testing::WithParamInterface<STrustedCase> {
protected:
    ~TrustedSampleFolder() override { CScriptApprovals::Instance().ForgetRefusals(); }

    void WriteScriptSample(const std::string& name) {
        fs::create_directories(fs::path(PathOf(name)).parent_path());
        WriteSample(name, NSummaryTest::SampleA, [](CT2Sample& sample) {
            CUDRType* item = ItemOf(sample);
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            item->GetConfig(0).hasScript = 1;
            item->GetConfig(0).scriptId = item->GetScripts().Add(W("lab script"), W(kScript));
        });
    }
    static void Trust(const std::string& folder) {
        std::ofstream(ProgramSettingsPath(), std::ios::binary)
            << "[public]\nTrustedScriptFolder=" << folder << "\n";
    }
    std::string TrustedFolder(ETrusted trusted) const {
        switch (trusted) {
        case ETrusted::WorkingFolder:
            return m_home.Path();
        case ETrusted::Root:
            return "/";
        default:
            return PathOf("trusted");
        }
    }

    // The program works in its own folder, apart from the data: a sample path taken relative to
    // it would lie inside a trusted working folder.
    class CWorkingFolder {
    public:
        explicit CWorkingFolder(const std::string& folder) : m_previous(fs::current_path()) {
            fs::current_path(folder);
        }
        ~CWorkingFolder() { fs::current_path(m_previous); }

    private:
        fs::path m_previous;
    };

    CTempHome m_home;
    CScriptDialogRunner m_dialogs;
};

TEST_P(TrustedSampleFolder, AsksForSamplesOutsideOnly) {
    WriteScriptSample("trusted/inside.smp");
    WriteScriptSample("elsewhere/outside.smp");
    fs::create_symlink(PathOf("elsewhere/outside.smp"), PathOf("trusted/link.smp"));
    Trust(TrustedFolder(GetParam().trusted));
    CWorkingFolder working(m_home.Path());

    std::string shownFile;
    m_dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        shownFile = U(CStr(dialog.GetDlgItem(kIdcApprovalFile)->GetWindowText()));
        return IDCANCEL;
    });
    std::unique_ptr<CT2Sample> sample = OpenSample(GetParam().sample);
    ASSERT_NE(sample, nullptr);
    CReportModel model;
    sample->BuildReport(model);

    const auto questions = std::count(m_dialogs.dialogs.begin(), m_dialogs.dialogs.end(), kIddScriptApproval);
    EXPECT_EQ(questions, GetParam().asks ? 1 : 0);
    const CUDRSubReport* first = ItemOf(*sample)->FindSubReport(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKind(), GetParam().asks ? CUDRSubReport::kOutput : CUDRSubReport::kSummary);
    if (GetParam().asks)
        EXPECT_EQ(shownFile, PathOf(GetParam().sample));
    EXPECT_FALSE(CScriptApprovals::Instance().IsApproved(W(kScript))) << "nothing stored";
}

INSTANTIATE_TEST_SUITE_P(
    Sample, TrustedSampleFolder,
    testing::Values(STrustedCase{"Inside", ETrusted::DataFolder, "trusted/inside.smp", false},
                    STrustedCase{"Outside", ETrusted::DataFolder, "elsewhere/outside.smp", true},
                    STrustedCase{"LinkOut", ETrusted::DataFolder, "trusted/link.smp", true},
                    STrustedCase{"OutsideTheWorkingFolder", ETrusted::WorkingFolder, "elsewhere/outside.smp",
                                 true},
                    STrustedCase{"RootTrustsNothing", ETrusted::Root, "trusted/inside.smp", true}),
    [](const testing::TestParamInfo<STrustedCase>& info) { return std::string(info.param.name); });

} // namespace
