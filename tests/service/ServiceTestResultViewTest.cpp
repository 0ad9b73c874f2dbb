// The result page of a service-test run over the demonstration example, read from its file: the
// sections it offers, the one or two entries it shows and where, the splitter and its stored
// place, and what the run's host learns of the page.
#include "app/Defaults.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/IniFile.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/wizard/WizzardView.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/Locale.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/report/ScrRptGraphView.h"
#include "service/report/ScrRptHistogramView.h"
#include "service/report/ScrRptTableView.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestResultHost.h"
#include "service/sections/ScrRptDataView.h"
#include "service/sections/ScrRptList.h"
#include "service/sections/ScrRptLogView.h"
#include "support/ViewFrameRig.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using View = CServiceTestAnalysisStateView;

// The run as the page sees it: the test, and every view it was told of, in order.
class CResultHostDouble : public IServiceTestResultHost {
public:
    // Hands out whatever the test put into the public field, null included, so a test can open a
    // page without a service test or take the test away later.
    CScrSample* GetResultTest() const override { return test; }
    void SetResultView(CServiceTestAnalysisStateView* view) override { told.push_back(view); }

    // Borrowed from the fixture's made, which owns the object; a test that resets made has to
    // clear this pointer too.
    CScrSample* test = nullptr;
    // A page adds itself when it is made and a null when it goes, so both the length and the order
    // of this list are checked.
    std::vector<CServiceTestAnalysisStateView*> told;
};

// A unit's window as far as the page needs it: a frame with a page rectangle.
class CPageFrame : public CInstrumentSystemFrame {
public:
    // The zero extra sizes and the child creation that makes nothing leave the frame empty, so the
    // page rectangle set by the test is all that places the page.
    CPageFrame() : CInstrumentSystemFrame(nullptr) {}
    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }
    bool OnCreateChild() override { return true; }
};

// SetUp writes the demonstration tests and loads Example.SVT; a test then adjusts the sections or
// the INI file and calls Open, because both have to be in place before the page is built. After
// that it works the page through simulated input and compares places in the page's own
// coordinates.
class ServiceTestResultViewTest : public NCatalogueTest::CCatalogueTest {
protected:
    ServiceTestResultViewTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        RegisterScrSampleFileTypes(0);
    }
    // The order matters: the page goes first, while its frame, the test it shows and the host it
    // reports to still exist. The program's defaults pointer is cleared before the object behind
    // it is freed. Tests that have already lost their page leave view null, which delete accepts.
    ~ServiceTestResultViewTest() override {
        delete view;
        rig.reset();
        made.reset();
        SetProgramDefaults(nullptr);
        defaults.reset();
        SetServiceTestSamples(nullptr);
    }

    void SetUp() override {
        // Starts each test with no BodyPos entry, so a page opened without another WriteIni uses
        // the default split.
        WriteIni("[private]\n");
        ASSERT_TRUE(WriteDemonstrationTests(catalogue, NCatalogueTest::Text(home.Path())));
        made = CreateCoordSubsetFromFile(NCatalogueTest::SpecOf(home.Path() + "/service/Example.SVT"),
                                         HUB_READ, true);
        // The cast gives null if the file was read as some other kind of subset; the assertion
        // then ends SetUp and the test body is not run.
        host.test = dynamic_cast<CScrSample*>(made.get());
        ASSERT_NE(host.test, nullptr);
        // The tests address sections by position, 0 to 2, so a change in the example's sections
        // should fail here and not in the middle of a test.
        ASSERT_EQ(List().GetCount(), 3u) << "summary, readings, log";
    }

    // Replaces the INI file and the defaults read from it. The global pointer is detached before
    // the old defaults are destroyed, and the new object is made after the file is written. An
    // open page should be deleted before calling this.
    void WriteIni(const std::string& text) {
        SetProgramDefaults(nullptr);
        defaults.reset();
        // The stream is a temporary, closed at the end of this statement, so the text is complete
        // on disk before CDefaults is constructed.
        std::ofstream(IniPath(), std::ios::trunc) << text;
        defaults = std::make_unique<CDefaults>();
        ASSERT_TRUE(defaults->IsValid());
        SetProgramDefaults(defaults.get());
    }
    std::string IniPath() const { return home.Path() + "/hgporo.INI"; }
    // Reads the file through a new CIniFile and not through the program's defaults, so it shows
    // what was really written. A missing entry comes back as "-", which no stored split looks
    // like.
    std::string StoredBodyPos() const {
        CStr text;
        CIniFile(NCatalogueTest::SpecOf(IniPath()))
            .GetString(INI_PRIVATE, CStr(u"BodyPos"), text, 64, CStr(u"-"));
        return text.GetNarrow();
    }

    CScrRptList& List() const { return host.test->GetReportOptions()->GetList(); }

    // Builds a new frame and a page in it. The view pointer is simply overwritten, so a test that
    // opens a second page deletes the first one beforehand.
    void Open() {
        rig = std::make_unique<NViewFrameTest::CFrameRig>();
        rig->Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 900, 660));
        view = new View(&host, rig->frame, CRect(0, 0, 880, 620), CReportDest(2));
        rig->Pump();
    }

    // The cast is unchecked: the id has to belong to a combo box that exists on the page.
    CComboBox* Combo(int id) const { return static_cast<CComboBox*>(view->GetDlgItem(id)); }
    std::vector<std::string> Rows(int id) const {
        std::vector<std::string> rows;
        CComboBox* combo = Combo(id);
        for (int i = 0; i < combo->GetCount(); ++i)
            rows.push_back(CStr(combo->GetLBText(i)).GetNarrow());
        return rows;
    }
    // The user moves the combo's choice one row down.
    void ChooseNextRow(int id) {
        // The key goes to the window with the focus, hence SetFocus first. Moving the choice by
        // keyboard makes the page react as it does to the operator, and Pump lets it finish before
        // anything is checked.
        Combo(id)->SetFocus();
        NPlatform::SimulateKey(VK_DOWN);
        rig->Pump();
    }
    // Window rectangles are in screen coordinates; converting them to the page's client area makes
    // them comparable with SplitFrames wherever the frame stands.
    CRect PlaceOf(CWnd* window) const {
        CRect place;
        window->GetWindowRect(&place);
        view->ScreenToClient(&place);
        return place;
    }
    CRect Client() const {
        CRect client;
        view->GetClientRect(&client);
        return client;
    }
    // Null means either that there is no data view or that the data view holds no entry; callers
    // that care which one check the section view itself.
    CScrRptEntryView* EntryOf(CScrRptView* sectionView) const {
        auto* dataView = dynamic_cast<CScrRptDataView*>(sectionView);
        return dataView ? dataView->GetEntryView() : nullptr;
    }
    // The frames of a page showing two entries, as the split divides the height.
    std::pair<CRect, CRect> SplitFrames(double split) const {
        // For a client area of 880 by 620 and a split of 0.4, shared is 620 - 60 - 14 = 546, upper
        // is 218 and lower 327, both cut down to whole pixels. The frames are then (15, 35, 865,
        // 253) and (15, 268, 865, 595), with the splitter in the gap between them.
        const CRect client = Client();
        const int shared = client.Height() - 60 - 14;
        const int upper = static_cast<int>(split * shared);
        const int lower = static_cast<int>((1.0 - split) * shared);
        const int right = 15 + client.Width() - 30;
        return {CRect(15, 35, right, 35 + upper), CRect(15, upper + 50, right, upper + 50 + lower)};
    }
    // A point inside the gap between the two frames. With a height of 620 and a split of 0.4 it is
    // 35 + 220 + 4 = 259, between 253 and 268. It needs a page showing two entries, since
    // GetSplitHeight is 0 otherwise, and it has to be asked for again after each move of the
    // splitter.
    POINT SplitterPoint() const {
        return POINT{Client().Width() / 2,
                     35 + static_cast<int>((view->GetSplitHeight() - 70) * view->GetBodySplit()) + 4};
    }
    // The pointer passes over the page with no button held.
    void MoveMouse(POINT point) { NPlatform::SimulateMouseMoveAt(view, point); }
    // Sends one message straight to the page, so a test can look at the state between press, move
    // and release, which a whole simulated drag does not allow. The left button counts as held for
    // everything but the release.
    void SendMouse(UINT msg, POINT point) {
        view->SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                          MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }
    void Picture(const std::string& name) {
        rig->Pump();
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        // Removing the old picture first means that a file found afterwards comes from this run.
        std::filesystem::remove(picture);
        EXPECT_TRUE(rig->frame->SaveImage(picture.string()));
    }

    std::unique_ptr<CDefaults> defaults;
    std::unique_ptr<CCoordSubset> made;
    CResultHostDouble host;
    std::unique_ptr<NViewFrameTest::CFrameRig> rig;
    // Owned by the fixture although it is a plain pointer. The page also deletes itself when its
    // window is destroyed, so a test that ends it either way sets this to null to prevent a second
    // delete.
    View* view = nullptr;
};

TEST_F(ServiceTestResultViewTest, TheSectionComboListsExactlyTheEnabledSections) {
    List().GetAt(0)->SetEnabled(false);
    Open();
    EXPECT_EQ(Rows(View::kSectionCombo), (std::vector<std::string>{"Readings", "Sample log"}));
    // Maps combo rows to positions in the report list: with section 0 disabled, row 0 stands for
    // section 1 and row 1 for section 2.
    EXPECT_EQ(view->GetSectionRows(), (std::vector<WORD>{1, 2}));
    EXPECT_EQ(Combo(View::kSectionCombo)->GetCurSel(), 0);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], view);
    EXPECT_EQ(view->GetDestination().GetDestination(), 2) << "the wizard's destination is copied";

    delete view;
    view = nullptr;
    EXPECT_EQ(host.told, (std::vector<CServiceTestAnalysisStateView*>{host.told[0], nullptr}));
}

TEST_F(ServiceTestResultViewTest, ASectionOfSeveralEntriesShowsTwoWithTheSplitBetween) {
    // A split other than the default 0.5 gives the frames different heights, so a stored value
    // that was ignored or frames that were exchanged would show.
    WriteIni("[private]\nBodyPos=0.4\n");
    Open();
    // The summary first: its sub-reports.
    ASSERT_EQ(Rows(View::kSectionCombo), (std::vector<std::string>{"Summary", "Readings", "Sample log"}));
    ChooseNextRow(View::kSectionCombo);
    ASSERT_EQ(Combo(View::kSectionCombo)->GetCurSel(), 1);
    EXPECT_EQ(Rows(View::kUpperCombo).size(), 5u);
    // Both combos offer all five entries; they differ in their first choice, entry 0 above and
    // entry 1 below.
    EXPECT_EQ(Rows(View::kLowerCombo), Rows(View::kUpperCombo));
    EXPECT_EQ(Combo(View::kUpperCombo)->GetCurSel(), 0);
    EXPECT_EQ(Combo(View::kLowerCombo)->GetCurSel(), 1);
    for (int id :
         {View::kUpperCombo, View::kUpperLabel, View::kLowerCombo, View::kLowerLabel, View::kLowerFrame})
        EXPECT_TRUE(view->GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_EQ(view->GetBody().GetEntryCount(), 5);
    EXPECT_EQ(view->GetSplitHeight(), Client().Height());

    // Calculated for the present page size; after the resize further down the frames have to be
    // worked out again.
    const auto [upper, lower] = SplitFrames(0.4);
    EXPECT_EQ(PlaceOf(view->GetDlgItem(View::kUpperFrame)), upper);
    EXPECT_EQ(PlaceOf(view->GetDlgItem(View::kLowerFrame)), lower);
    CScrRptEntryView* graph = EntryOf(view->GetBody().GetUpperView());
    CScrRptEntryView* histogram = EntryOf(view->GetBody().GetLowerView());
    ASSERT_NE(dynamic_cast<CScrRptGraphView*>(graph), nullptr);
    ASSERT_NE(dynamic_cast<CScrRptHistogramView*>(histogram), nullptr);
    EXPECT_EQ(PlaceOf(graph), upper) << "each entry takes its frame's place";
    EXPECT_EQ(PlaceOf(histogram), lower);

    // Another upper entry replaces the graph in the same frame; the lower one stays.
    ChooseNextRow(View::kUpperCombo);
    CScrRptEntryView* secondUpper = EntryOf(view->GetBody().GetUpperView());
    EXPECT_NE(dynamic_cast<CScrRptHistogramView*>(secondUpper), nullptr);
    EXPECT_EQ(PlaceOf(secondUpper), upper);
    // The same object as before, so changing the upper entry did not rebuild the lower one, even
    // though both frames now show a histogram.
    EXPECT_EQ(EntryOf(view->GetBody().GetLowerView()), histogram);
    // ChooseNextRow moves down only, so the way back to the graph is sent by hand; the picture
    // below needs the graph above the table.
    Combo(View::kUpperCombo)->SetFocus();
    NPlatform::SimulateKey(VK_UP);
    rig->Pump();
    ASSERT_NE(dynamic_cast<CScrRptGraphView*>(EntryOf(view->GetBody().GetUpperView())), nullptr);

    // The table below, as the screenshot shows it.
    ChooseNextRow(View::kLowerCombo);
    auto* table = dynamic_cast<CScrRptTableView*>(EntryOf(view->GetBody().GetLowerView()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(PlaceOf(table), lower);
    Picture("service_result_view_graph_table.png");

    // The page grows: frames and entries follow it at the same split.
    view->MoveWindow(0, 0, 860, 500, TRUE);
    rig->Pump();
    EXPECT_EQ(view->GetSplitHeight(), Client().Height());
    // With a client area of 860 by 500, shared is 426 and the lower frame becomes (15, 220, 845,
    // 475).
    EXPECT_EQ(PlaceOf(table), SplitFrames(0.4).second);

    view->CloseEntryViews();
    EXPECT_EQ(EntryOf(view->GetBody().GetUpperView()), nullptr);
    EXPECT_EQ(EntryOf(view->GetBody().GetLowerView()), nullptr);
}

TEST_F(ServiceTestResultViewTest, ASectionOfOneEntryShowsOnlyTheUpperFrameAtFullHeight) {
    Open();
    ChooseNextRow(View::kSectionCombo);
    ChooseNextRow(View::kSectionCombo);
    ASSERT_EQ(Combo(View::kSectionCombo)->GetCurSel(), 2);
    EXPECT_EQ(Rows(View::kUpperCombo), (std::vector<std::string>{"Sample log"}));
    EXPECT_EQ(view->GetBody().GetEntryCount(), 1);
    EXPECT_EQ(view->GetBody().GetLowerView(), nullptr);
    for (int id : {View::kLowerCombo, View::kLowerLabel, View::kLowerFrame})
        EXPECT_FALSE(view->GetDlgItem(id)->IsWindowVisible()) << id;
    const CRect client = Client();
    // The single entry also takes the room of the splitter: for 880 by 620 it reaches from 35 to
    // 595, the same bottom edge the lower frame has when two entries are shown.
    const CRect full(15, 35, client.Width() - 15, 35 + client.Height() - 60);
    EXPECT_EQ(PlaceOf(view->GetDlgItem(View::kUpperFrame)), full);
    CScrRptEntryView* log = EntryOf(view->GetBody().GetUpperView());
    ASSERT_NE(dynamic_cast<CScrRptLogView*>(log), nullptr);
    EXPECT_EQ(PlaceOf(log), full);
    EXPECT_EQ(view->GetSplitHeight(), 0) << "no splitter inside a single entry";
    // The point where the splitter would be at the default split: for a height of 620 it is 35 +
    // 275 + 2 = 312, inside the gap from 308 to 323 of a page with two entries.
    MoveMouse(POINT{client.Width() / 2, 35 + (client.Height() - 70) / 2 + 2});
    EXPECT_FALSE(view->IsOverSplitter());
    Picture("service_result_view_log.png");
}

TEST_F(ServiceTestResultViewTest, AStoredSplitOutsideItsRangeOrNoNumberIsMended) {
    struct SCase {
        const char* stored;
        double used;
    };
    // Numbers outside 0.1 to 0.9 go to the nearer limit, text that is no number gives the default,
    // and blanks around a number do not matter. "nan" needs its own case because it compares false
    // with both limits, so a plain range check would let it through.
    const SCase cases[] = {{"0.05", 0.1}, {"0.95", 0.9}, {"nan", 0.5},   {"abc", 0.5},
                           {"", 0.5},     {"-3", 0.1},   {"0.25", 0.25}, {" 0.7 ", 0.7}};
    // The split does not depend on a test, so the pages here are opened without one; made still
    // owns the loaded test.
    host.test = nullptr;
    for (const SCase& c : cases) {
        WriteIni(std::string("[private]\nBodyPos=") + c.stored + "\n");
        Open();
        EXPECT_DOUBLE_EQ(view->GetBodySplit(), c.used) << '"' << c.stored << '"';
        // Page and frame go before the next round's WriteIni replaces the defaults.
        delete view;
        view = nullptr;
        rig.reset();
    }
    WriteIni("[private]\n");
    Open();
    EXPECT_DOUBLE_EQ(view->GetBodySplit(), 0.5) << "absent: the default";
}

TEST_F(ServiceTestResultViewTest, DraggingTheSplitterStopsAtTenAndNinetyPercentAndStoresIt) {
    // The stored share keeps its point under a user's decimal comma.
    NPlatform::CScopedLocale comma(NPlatform::MakeNamedLocale("de_DE"));
    // Makes sure the comma is really in force; without it the check for a decimal point in the
    // stored text would prove nothing.
    ASSERT_EQ(NPlatform::CurrentLocale().DecimalSeparator(), u',');
    WriteIni("[private]\nBodyPos=0.5\n");
    Open();
    ChooseNextRow(View::kSectionCombo);
    ASSERT_NE(view->GetBody().GetLowerView(), nullptr);
    const CRect client = Client();

    // A height of 20 lies above the upper frame, which begins at 35, so it is off the splitter at
    // any split.
    MoveMouse(POINT{client.Width() / 2, 20});
    EXPECT_FALSE(view->IsOverSplitter());
    MoveMouse(SplitterPoint());
    EXPECT_TRUE(view->IsOverSplitter()) << "the size cursor over the splitter";
    MoveMouse(POINT{client.Width() / 2, 20});
    EXPECT_FALSE(view->IsOverSplitter()) << "the arrow elsewhere";

    // Pressed on the splitter (the body between the entries), released above the page.
    NPlatform::SimulateDragAt(view, SplitterPoint(), POINT{client.Width() / 2, -40});
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "the capture goes with the button, outside the page too";
    EXPECT_DOUBLE_EQ(view->GetBodySplit(), 0.1);
    // Written with six decimals and a point, although the locale in force uses a comma.
    EXPECT_EQ(StoredBodyPos(), "0.100000");
    EXPECT_EQ(PlaceOf(view->GetDlgItem(View::kUpperFrame)), SplitFrames(0.1).first);
    EXPECT_EQ(PlaceOf(EntryOf(view->GetBody().GetLowerView())), SplitFrames(0.1).second);

    // SplitterPoint is worked out anew and finds the splitter at its new place near the top; the
    // old point would now lie inside the lower entry.
    NPlatform::SimulateDragAt(view, SplitterPoint(), POINT{client.Width() / 2, client.Height() + 40});
    EXPECT_DOUBLE_EQ(view->GetBodySplit(), 0.9);
    EXPECT_EQ(StoredBodyPos(), "0.900000");
    EXPECT_EQ(PlaceOf(EntryOf(view->GetBody().GetUpperView())), SplitFrames(0.9).first);

    // A drag to the middle keeps the share the pointer gives.
    const int middle = 35 + (client.Height() - 60) / 2;
    NPlatform::SimulateDragAt(view, SplitterPoint(), POINT{client.Width() / 2, middle});
    // The pointer's whole pixels and the offset within the splitter keep this from being exactly
    // 0.5; 0.01 is about five pixels on this page.
    EXPECT_NEAR(view->GetBodySplit(), 0.5, 0.01);
    // Six stored decimals can differ from the share in use by half a millionth at most, which the
    // tolerance covers.
    EXPECT_NEAR(std::stod(StoredBodyPos()), view->GetBodySplit(), 1e-6);

    // A press away from the splitter drags nothing.
    NPlatform::SimulateDragAt(view, POINT{client.Width() / 2, 20}, POINT{client.Width() / 2, 60});
    // Had the drag been taken up, the release at 60, close to the top of the upper frame, would
    // have pulled the split far below 0.5.
    EXPECT_NEAR(view->GetBodySplit(), 0.5, 0.01);

    // The next page starts where the operator left the splitter.
    delete view;
    view = nullptr;
    // No WriteIni comes in between, so the new page can get this split only from what the drag
    // stored.
    Open();
    EXPECT_NEAR(view->GetBodySplit(), 0.5, 0.01);
}

TEST_F(ServiceTestResultViewTest, ATestWithoutEnabledSectionsLeavesTheSectionComboEmpty) {
    for (std::size_t i = 0; i < List().GetCount(); ++i)
        List().GetAt(i)->SetEnabled(false);
    Open();
    EXPECT_EQ(Combo(View::kSectionCombo)->GetCount(), 0);
    EXPECT_TRUE(view->GetSectionRows().empty());
    EXPECT_EQ(view->GetBody().GetUpperView(), nullptr);
    EXPECT_EQ(view->GetBody().GetLowerView(), nullptr);
    EXPECT_EQ(Combo(View::kUpperCombo)->GetCount(), 0);
    EXPECT_EQ(Combo(View::kLowerCombo)->GetCount(), 0);
    // The host is told of the page even when there is nothing to show on it.
    EXPECT_EQ(host.told, (std::vector<CServiceTestAnalysisStateView*>{view}));
}

TEST_F(ServiceTestResultViewTest, APageWhoseHostWentFirstLeavesItAlone) {
    Open();
    ChooseNextRow(View::kSectionCombo);
    // Closes the section views as well as dropping the host, because they show data of the test
    // that is destroyed next.
    view->ForgetHost();
    EXPECT_EQ(view->GetBody().GetUpperView(), nullptr);
    // The test goes with its run; the page outlives both (ASan: nothing of them is touched).
    made.reset();
    host.test = nullptr;
    rig->Pump();
    delete view;
    view = nullptr;
    // Just the entry from the page's creation: after ForgetHost the destructor no longer reports a
    // null to the host.
    EXPECT_EQ(host.told.size(), 1u);
}

TEST_F(ServiceTestResultViewTest, ThePageGoesWithItsFrameAndTellsTheHost) {
    Open();
    ChooseNextRow(View::kSectionCombo);
    rig->frame->DestroyWindow();
    // The frame's window is gone, so the rig must not be left pointing to it.
    rig->frame = nullptr;
    rig->Pump();
    view = nullptr; // deleted itself with its window
    ASSERT_EQ(host.told.size(), 2u);
    EXPECT_EQ(host.told[1], nullptr);
}

TEST_F(ServiceTestResultViewTest, ARunStateMakesThePageOverItsFramesPageRectangle) {
    rig = std::make_unique<NViewFrameTest::CFrameRig>();
    auto* frame = new CPageFrame();
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 900, 660)));
    // A top edge of 40 tells the page rectangle apart from the frame's whole client area.
    frame->SetPageRect(CRect(0, 40, 860, 600));
    CWizzardView pages(frame, nullptr);
    // Without a page view there is nothing to build on, and the host is not told either: the list
    // below holds the one real page.
    EXPECT_EQ(View::Create(&host, nullptr, CReportDest()), nullptr);
    view = View::Create(&host, &pages, CReportDest());
    ASSERT_NE(view, nullptr);
    CRect place;
    view->GetWindowRect(&place);
    // Measured in the frame's coordinates, since PlaceOf would measure the page against itself.
    frame->ScreenToClient(&place);
    EXPECT_EQ(place, CRect(0, 40, 860, 600));
    EXPECT_EQ(host.told, (std::vector<CServiceTestAnalysisStateView*>{view}));
    // Deleted before the frame and before the local pages object it was made over.
    delete view;
    view = nullptr;
    frame->DestroyWindow();
    rig->Pump();
}

TEST_F(ServiceTestResultViewTest, ADragHoldsTheMouseUntilTheButtonGoesUpOrAnotherWindowTakesIt) {
    WriteIni("[private]\nBodyPos=0.5\n");
    Open();
    ChooseNextRow(View::kSectionCombo);
    const CRect client = Client();
    SendMouse(WM_LBUTTONDOWN, SplitterPoint());
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), view);
    SendMouse(WM_MOUSEMOVE, POINT{client.Width() / 2, 60});
    EXPECT_TRUE(view->IsOverSplitter()) << "the size cursor stays while dragging";

    // Another window takes the mouse: the drag ends, nothing moves and nothing is stored.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), rig->frame, 1));
    // Takes the capture away from the page while the button still counts as held, which has to end
    // the drag.
    other.SetCapture();
    EXPECT_FALSE(view->IsDragging());
    EXPECT_FALSE(view->IsOverSplitter());
    // The release that arrives late finds no drag in progress, so it must neither move the
    // splitter nor store anything.
    SendMouse(WM_LBUTTONUP, POINT{client.Width() / 2, 60});
    ReleaseCapture();
    other.DestroyWindow();
    EXPECT_DOUBLE_EQ(view->GetBodySplit(), 0.5);
    // Still the text the test wrote itself; storing even the unchanged split would have left
    // "0.500000".
    EXPECT_EQ(StoredBodyPos(), "0.5");

    SendMouse(WM_LBUTTONDOWN, SplitterPoint());
    // No move is sent between press and release, so the release alone sets the split; far below
    // the page it stops at 0.9.
    SendMouse(WM_LBUTTONUP, POINT{client.Width() / 2, client.Height() * 4});
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_DOUBLE_EQ(view->GetBodySplit(), 0.9);
    EXPECT_EQ(StoredBodyPos(), "0.900000");
}

} // namespace
