// A sample's report sent to the screen while a window already shows that report of the sample:
// the window shows the newer report where it stands; any other report opens beside it.
#include "reportsys/gui/frame/ReportFrame.h"

#include "app/MainFrameBase.h"
#include "core/storage/FileSpec.h"
#include "platform/controls/ListCtrl.h"
#include "platform/runtime/MessageLoop.h"
#include "reportsys/gui/TBRptSel.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/output/ReportDest.h"

#include "OutputFixture.h"
#include "ReportHostTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NOutputFixture;

using CDeletionCountedModel = NReportHostTest::CCountedModel;

class DocumentReportTest : public NReportHostTest::CReportHostTest {
protected:
    static CFileSpec Spec(const std::string& path) {
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }

    // The first version of a sample's report: two pages; the newer one: three.
    std::unique_ptr<CReportModel> Report(bool newer, const char16_t* title = u"Report: Pellets 4.SMP") {
        auto made = std::make_unique<CDeletionCountedModel>(deleted);
        newer ? BuildThreeTypes(*made) : BuildTwoTypes(*made);
        made->SetTitle(CStr(title));
        return made;
    }
    CReportDest Screen() const {
        return CReportDest(kDestScreen, Spec(home.Path() + "/*.REP"), 1, 1, kExportRep, 1);
    }
    std::vector<CReportFrame*> Windows() const {
        std::vector<CReportFrame*> windows;
        for (CWnd* window : host->GetAuxiliaryWindows()) {
            if (auto* frame = dynamic_cast<CReportFrame*>(window))
                windows.push_back(frame);
        }
        return windows;
    }
    static std::vector<std::u16string> TabNames(CReportFrame& frame) {
        std::vector<std::u16string> names;
        CRptTabCtrl& tabs = frame.GetView()->GetTabCtrl();
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            if (CReportTypeData* data = tabs.GetTabData(i))
                names.push_back(data->GetName().Value());
        }
        return names;
    }

    CReportHome home;
    CMessageRecorder messages;
};

TEST_F(DocumentReportTest, ANewerReportOfASampleTakesThePlaceOfTheOneShown) {
    const TReportSender send = MakeSampleReportSender(host.get());
    const CFileSpec sample = Spec(home.Path() + "/Pellets 4.SMP");
    ASSERT_TRUE(send(Report(false), Screen(), sample));
    ASSERT_EQ(Windows().size(), 1u);
    CReportFrame* window = Windows().front();
    window->MoveWindow(40, 30, 700, 500);
    CReportModel* first = window->GetModel();
    window->GetView()->SelectTab(first->GetReportTypes().back().get());
    Pump();
    CRect before;
    window->GetWindowRect(&before);

    // The run's end sends the newer report: the same window shows it, where it stood, on the page
    // the user was reading; the older report is gone.
    ASSERT_TRUE(send(Report(true), Screen(), sample));
    Pump();
    ASSERT_EQ(Windows().size(), 1u) << "no second window of the same title";
    EXPECT_EQ(Windows().front(), window);
    EXPECT_EQ(deleted, 1) << "the older report went";
    EXPECT_NE(window->GetModel(), nullptr);
    EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
    EXPECT_EQ(TabNames(*window), (std::vector<std::u16string>{u"First", u"Second", u"Third"}));
    ASSERT_NE(window->GetView()->GetTabCtrl().GetSelectedData(), nullptr);
    EXPECT_EQ(window->GetView()->GetTabCtrl().GetSelectedData()->GetName(), CStr(u"Second"));
    EXPECT_TRUE(window->GetView()->IsShownInPanes(window->GetView()->GetTabCtrl().GetSelectedData()));
    EXPECT_EQ(window->GetSelectorBar()->List()->GetItemCount(), 3) << "the report list names the new pages";
    CRect after;
    window->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window->GetWindowText(), std::u16string(u"Report: Pellets 4.SMP"));
    EXPECT_EQ(window->GetReportPath(), Spec(home.Path() + "/Pellets 4.REP").GetPath());

    // Other reports open beside it: another sample's, another title of this sample's (its
    // summary), and this one while its window is being previewed.
    struct SCase {
        const char* name;
        std::string source;
        const char16_t* title;
        bool preview;
    };
    const SCase cases[] = {
        {"another sample", "/Pellets 5.SMP", u"Report: Pellets 4.SMP", false},
        {"the summary", "/Pellets 4.SMP", u"Summary of Pellets 4.SMP", false},
        {"previewed", "/Pellets 4.SMP", u"Report: Pellets 4.SMP", true},
    };
    std::size_t expected = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.preview)
            window->GetView()->OnFilePrintPreview();
        ASSERT_TRUE(send(Report(true, c.title), Screen(), Spec(home.Path() + c.source)));
        Pump();
        EXPECT_EQ(Windows().size(), ++expected);
        EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
        EXPECT_EQ(deleted, 1) << "the shown report stays";
    }
    window->GetView()->ClosePrintPreview();

    // Another kind of document's report, sent twice: two copies to compare.
    const CFileSpec test = Spec(home.Path() + "/Check.SVT");
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_TRUE(send(Report(false, u"Check.SVT"), Screen(), test));
        Pump();
        EXPECT_EQ(Windows().size(), ++expected) << "copy " << copy;
    }

    // A file destination writes the file and leaves the windows as they are.
    const CReportDest file(kDestFile, Spec(home.Path() + "/*.REP"), 1, 1, kExportRep, 1);
    ASSERT_TRUE(send(Report(false), file, sample));
    Pump();
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/Pellets 4.REP"));
    EXPECT_EQ(Windows().size(), expected);
    EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
}

} // namespace
